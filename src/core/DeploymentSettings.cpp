#include "core/DeploymentSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString DeploymentSettings::DefaultFilePath()
{
    QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brisvale"),
                    QStringLiteral("Tolvane"));
    return probe.fileName();
}

bool DeploymentSettings::Load(const QString& path, DeploymentSettings* out, QString* error)
{
    DeploymentSettings s;
    s.filePath = path;
    QSettings ini(path, QSettings::IniFormat);

    // The connection string, libcurl and the file system all take texts up
    // to a zero character: behind one, the rest would be dropped unseen (in
    // the connection string every later attribute, the one that keeps the
    // driver's statement log off among them).
    for (const char* key :
         {"database/driver", "database/server", "database/login", "database/password",
          "database/name", "file_server/host", "file_server/ca_file", "map_search/host",
          "map_search/ca_file", "update/sibling_folder", "update/publisher_key"}) {
        if (ini.value(QLatin1String(key)).toString().contains(QChar(0))) {
            *error =
                QStringLiteral("설정 파일의 %1 값에 널 문자가 있습니다.").arg(QLatin1String(key));
            return false;
        }
    }

    ConnectionSettings& c = s.connection;
    bool profileKnown = true;
    c.profile = ConnectionSettings::ProfileFromName(
        ini.value(QStringLiteral("database/profile")).toString(), &profileKnown);
    if (!profileKnown) {
        *error = QStringLiteral("설정 파일의 database/profile 값을 알 수 없습니다: %1")
                     .arg(ini.value(QStringLiteral("database/profile")).toString());
        return false;
    }
    const bool postgres = c.profile == ServerProfile::PostgreSql;
    c.driver = ini.value(QStringLiteral("database/driver"),
                         postgres ? QStringLiteral("PostgreSQL Unicode") : c.driver)
                   .toString();
    c.server = ini.value(QStringLiteral("database/server")).toString();
    c.port = ini.value(QStringLiteral("database/port"), postgres ? 5432 : c.port).toInt();
    c.login = ini.value(QStringLiteral("database/login")).toString();
    c.database = ini.value(QStringLiteral("database/name"), c.database).toString();
    c.connectionTimeout =
        ini.value(QStringLiteral("database/connection_timeout"), c.connectionTimeout).toInt();
    c.loginTimeout = ini.value(QStringLiteral("database/login_timeout"), c.loginTimeout).toInt();
    c.queryTimeout = ini.value(QStringLiteral("database/query_timeout"), c.queryTimeout).toInt();
    c.bcpAttribute = ini.value(QStringLiteral("database/bcp_attribute"), c.bcpAttribute).toInt();

    const QString filePassword = ini.value(QStringLiteral("database/password")).toString();
    if (!filePassword.isEmpty()) {
        const QFileInfo info(path);
        const auto othersMayRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (info.permissions() & othersMayRead) {
            *error = QStringLiteral("설정 파일 %1에 데이터베이스 비밀번호가 있는데 다른 사용자도 "
                                    "읽을 수 있습니다. 파일 권한을 0600으로 바꾸십시오.")
                         .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    const QByteArray envPassword = qgetenv("TOLVANE_DB_PASSWORD");
    c.password = envPassword.isEmpty() ? filePassword : QString::fromUtf8(envPassword);

    s.fileServer.port = ini.value(QStringLiteral("file_server/port"), s.fileServer.port).toInt();
    SetFileServerHost(ini.value(QStringLiteral("file_server/host")).toString(), &s.fileServer);
    s.fileServer.tls = ini.value(QStringLiteral("file_server/tls"), false).toBool();
    s.fileServer.caFile = ini.value(QStringLiteral("file_server/ca_file")).toString();
    s.mapSearchHost = ini.value(QStringLiteral("map_search/host"), s.mapSearchHost).toString();
    s.caFile = ini.value(QStringLiteral("map_search/ca_file")).toString();
    s.siblingFolder = ini.value(QStringLiteral("update/sibling_folder")).toString();
    s.publisherKeyFile = ini.value(QStringLiteral("update/publisher_key")).toString();
    s.synchroniseClock = ini.value(QStringLiteral("clock/synchronise"), true).toBool();

    *out = s;
    return true;
}
