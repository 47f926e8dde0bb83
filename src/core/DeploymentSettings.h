#pragma once

#include "core/FtpUpload.h"
#include "db/ConnectionSettings.h"

#include <QString>

// Deployment settings of one console installation, read from an INI file
// (QSettings' INI format). The database password may also come from the
// environment variable TOLVANE_DB_PASSWORD, which wins over the file.
struct DeploymentSettings
{
    QString filePath;
    ConnectionSettings connection;
    // file_server/host ("host[:port]", its port winning over
    // file_server/port), file_server/tls, file_server/ca_file.
    FileServerSettings fileServer;
    QString mapSearchHost = QStringLiteral("m.map.naver.com");
    QString caFile;
    QString siblingFolder;
    QString publisherKeyFile;
    bool synchroniseClock = true;

    // ~/.config/Brisvale/Tolvane.ini (QSettings' user scope for the
    // organisation "Brisvale" and the application "Tolvane").
    static QString DefaultFilePath();

    // Reads the file (a missing file gives the defaults). Refuses, with a
    // Korean explanation in *error, a file that holds a password and that
    // other users may read.
    static bool Load(const QString& path, DeploymentSettings* settings, QString* error);
};
