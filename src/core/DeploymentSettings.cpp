#include "core/DeploymentSettings.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// QSettings reads an unquoted value holding commas as a list of texts (the
// blanks around each comma dropped); as one text it would read as empty.
QString JoinedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// psqlodbc keeps this many bytes of its server attribute and drops the rest
// unseen, hosts included.
constexpr int kMaxPostgreSqlServerBytes = 255;

// Several PostgreSQL hosts ("db1,db2") and their ports: one for all, or one
// per host ("5432,5433").
bool ReadPostgreSqlHosts(const QString& ports, ConnectionSettings* c, QString* error)
{
    QStringList hosts = c->Hosts();
    if (hosts.size() > 1) {
        for (QString& host : hosts) {
            host = host.trimmed();
            // libpq would take an empty one for its default socket folder.
            if (host.isEmpty()) {
                *error = QStringLiteral("설정 파일의 database/server 값에 빈 서버가 있습니다: %1")
                             .arg(c->server);
                return false;
            }
        }
        c->server = hosts.join(QLatin1Char(','));
    }
    if (c->server.toUtf8().size() > kMaxPostgreSqlServerBytes) {
        *error = QStringLiteral("설정 파일의 database/server 값이 너무 깁니다(%1바이트까지).")
                     .arg(kMaxPostgreSqlServerBytes);
        return false;
    }
    if (!ports.contains(QLatin1Char(',')))
        return true;
    const QStringList parts = ports.split(QLatin1Char(','));
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            break;
        numbers.push_back(number);
    }
    if (numbers.size() != size_t(parts.size()) || parts.size() != hosts.size()) {
        *error = QStringLiteral("설정 파일의 database/port 값이 올바르지 않습니다: %1 (포트 하나, "
                                "또는 서버마다 하나씩 쉼표로 나누어 적으십시오.)")
                     .arg(ports);
        return false;
    }
    c->hostPorts = numbers;
    c->port = numbers.front();
    return true;
}

} // namespace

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
        if (JoinedText(ini.value(QLatin1String(key))).contains(QChar(0))) {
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
    // A comma in these would have been read as a list and the value lost.
    for (const char* key :
         {"database/driver", "database/login", "database/password", "database/name"}) {
        if (ini.value(QLatin1String(key)).typeId() == QMetaType::QStringList) {
            *error = QStringLiteral("설정 파일의 %1 값에 쉼표가 있습니다. 값을 큰따옴표로 "
                                    "감싸십시오.")
                         .arg(QLatin1String(key));
            return false;
        }
    }
    c.driver = ini.value(QStringLiteral("database/driver"),
                         postgres ? QStringLiteral("PostgreSQL Unicode") : c.driver)
                   .toString();
    c.server = JoinedText(ini.value(QStringLiteral("database/server")));
    const QVariant port = ini.value(QStringLiteral("database/port"), postgres ? 5432 : c.port);
    c.port = port.toInt();
    if (postgres && !ReadPostgreSqlHosts(JoinedText(port), &c, error))
        return false;
    c.login = ini.value(QStringLiteral("database/login")).toString();
    c.database = ini.value(QStringLiteral("database/name"), c.database).toString();
    c.connectionTimeout =
        ini.value(QStringLiteral("database/connection_timeout"), c.connectionTimeout).toInt();
    c.loginTimeout = ini.value(QStringLiteral("database/login_timeout"), c.loginTimeout).toInt();
    c.queryTimeout = ini.value(QStringLiteral("database/query_timeout"), c.queryTimeout).toInt();
    c.bcpAttribute = ini.value(QStringLiteral("database/bcp_attribute"), c.bcpAttribute).toInt();
    c.multiSubnetFailover =
        ini.value(QStringLiteral("database/multi_subnet_failover"), false).toBool();

    const QString filePassword = ini.value(QStringLiteral("database/password")).toString();
    if (!filePassword.isEmpty()) {
        if (OthersMayReadFile(path)) {
#ifdef Q_OS_WIN
            const QString fix = QStringLiteral("파일의 보안 설정에서 본인 외 사용자의 읽기 권한을 "
                                               "없애십시오.");
#else
            const QString fix = QStringLiteral("파일 권한을 0600으로 바꾸십시오.");
#endif
            *error = QStringLiteral("설정 파일 %1에 데이터베이스 비밀번호가 있는데 다른 사용자도 "
                                    "읽을 수 있습니다. %2")
                         .arg(QDir::toNativeSeparators(path), fix);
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
