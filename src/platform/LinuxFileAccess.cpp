#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OthersMayReadFile(const QString& path)
{
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return true;
    return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool ReplaceFileAtomically(const QString& source, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const int file = open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0 || fsync(file) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (file >= 0)
            close(file);
        return false;
    }
    close(file);
    if (std::rename(from.constData(), to.constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The new name is on disk once its folder is.
    const int folder =
        open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
