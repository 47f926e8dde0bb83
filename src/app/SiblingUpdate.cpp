#include "app/SiblingUpdate.h"

#include "log/Log.h"
#include "platform/FileAccess.h"
#include "platform/Platform.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

const QString kWaitingFile = QStringLiteral("Zurrivo.dat");
const QString kExecutable = QStringLiteral("Zurrivo.exe");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool CheckSiblingUpdate(const QString& siblingFolder, const QString& publisherKeyFile)
{
    if (siblingFolder.isEmpty())
        return true;
    const QDir folder(siblingFolder);
    const QStringList candidates =
        folder.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::CaseSensitive);
    if (!candidates.contains(kWaitingFile)) { // the name must match exactly, case included
        qCDebug(lcUpdate).noquote()
            << "no" << kWaitingFile << "waiting in" << QDir::toNativeSeparators(siblingFolder);
        return true;
    }

    // What is verified is what gets installed: the bytes are read once.
    const QString waitingPath = folder.filePath(kWaitingFile);
    const QByteArray program = ReadAll(waitingPath);
    const QByteArray signature = ReadAll(waitingPath + QStringLiteral(".sig"));
    if (program.isEmpty() || !Platform().VerifySignature(program, signature, publisherKeyFile)) {
        qCWarning(lcUpdate).noquote()
            << QDir::toNativeSeparators(waitingPath)
            << "is not taken: it is empty or its signature does not verify against the key"
            << (publisherKeyFile.isEmpty() ? QStringLiteral("(none set)")
                                           : QDir::toNativeSeparators(publisherKeyFile));
        return true;
    }

    // Give a sibling that is just ending the time to let go of its executable.
    QThread::msleep(1000);

    // The new program is written beside the old one and put in its place in
    // one step, so the sibling is always one whole program or the other.
    const QString executable = folder.filePath(kExecutable);
    const QString partPath = executable + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        part.write(program) != program.size() || !part.flush()) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("cannot write %1: %2")
                   .arg(QDir::toNativeSeparators(partPath), part.errorString());
        part.close();
        QFile::remove(partPath);
        return true;
    }
    part.close();
    part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    QString replaceError;
    if (!ReplaceFileAtomically(partPath, executable, &replaceError)) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("cannot replace %1: %2")
                   .arg(QDir::toNativeSeparators(executable), replaceError);
        QFile::remove(partPath);
        return true;
    }
    QFile::remove(waitingPath);
    QFile::remove(waitingPath + QStringLiteral(".sig"));

    // The sibling's executable has been replaced either way, so the console
    // ends as after any hand-off; the operator learns which program to start.
    qCInfo(lcUpdate).noquote() << QDir::toNativeSeparators(executable)
                               << "replaced by the signed update; the console hands off and ends";
    if (!Platform().StartProcess(executable))
        ShowMessageBox(QStringLiteral("새 프로그램을 실행하지 못했습니다.\n") +
                           QDir::toNativeSeparators(executable),
                       QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}
