#include "db/ConnectionSettings.h"

#include <algorithm>

ServerProfile ConnectionSettings::ProfileFromName(const QString& name, bool* ok)
{
    const QString key = name.trimmed().toLower();
    const bool postgres = key == QLatin1String("postgresql") || key == QLatin1String("postgres");
    if (ok)
        *ok = postgres || key.isEmpty() || key == QLatin1String("sqlserver");
    return postgres ? ServerProfile::PostgreSql : ServerProfile::SqlServer;
}

QString ConnectionSettings::ProfileName(ServerProfile profile)
{
    return profile == ServerProfile::PostgreSql ? QStringLiteral("postgresql")
                                                : QStringLiteral("sqlserver");
}

QStringList ConnectionSettings::Hosts() const
{
    if (profile != ServerProfile::PostgreSql)
        return {server};
    return server.split(QLatin1Char(','));
}

int ConnectionSettings::DriverLoginTimeout() const
{
    // psqlodbc hands it to libpq as connect_timeout, which libpq applies to
    // each host it tries: a host that does not answer would otherwise hold
    // the console for the whole timeout before the next one is tried.
    if (loginTimeout <= 0)
        return loginTimeout;
    const int hosts = int(Hosts().size());
    return std::max(1, loginTimeout / hosts);
}

QString ConnectionStringValue(const QString& value)
{
    // Drivers split attributes at ';' and end a braced value at '}'.
    const bool needsBraces = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
                             value.contains(QLatin1Char('}')) ||
                             value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!needsBraces)
        return value;
    QString braced = value;
    braced.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

namespace {

// psqlodbc takes braces off the password only; every other value it keeps as
// written, braces included. Those values go in unbraced, unless the driver
// would misread them (a ';' or a leading '{'): braced, such a value names
// nothing that exists, and the connection fails instead of gaining an
// attribute.
QString PsqlOdbcValue(const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')))
        return ConnectionStringValue(value);
    return value;
}

} // namespace

QString BuildConnectionString(const ConnectionSettings& s)
{
    QString text;
    auto add = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char(';');
    };
    const QString driver =
        QLatin1Char('{') + QString(s.driver).replace("}", "}}") + QLatin1Char('}');
    if (s.profile == ServerProfile::SqlServer) {
        add("DRIVER", driver);
        add("SERVER", ConnectionStringValue(s.server + QLatin1Char(',') + QString::number(s.port)));
        add("UID", ConnectionStringValue(s.login));
        add("PWD", ConnectionStringValue(s.password));
        add("DATABASE", ConnectionStringValue(s.database));
        add("CONNECTION_TIMEOUT", QString::number(s.connectionTimeout));
        if (s.multiSubnetFailover)
            add("MultiSubnetFailover", QStringLiteral("Yes"));
    } else {
        add("Driver", driver);
        add("Servername", PsqlOdbcValue(s.server));
        // libpq takes a port per host, but psqlodbc keeps only nine
        // characters of its Port attribute: several ports go to libpq
        // directly, and then the attribute must be left out.
        const bool portPerHost = s.hostPorts.size() > 1;
        if (!portPerHost)
            add("Port", QString::number(s.port));
        add("Database", PsqlOdbcValue(s.database));
        add("Username", PsqlOdbcValue(s.login));
        if (!s.password.isEmpty())
            add("Password", ConnectionStringValue(s.password));
        // Debian registers psqlodbc with its communication log on, which
        // writes every statement into files that anyone may read in the
        // system's temporary folder.
        add("CommLog", QStringLiteral("0"));
        add("Debug", QStringLiteral("0"));
        // Rows come through a cursor a few thousand at a time: without it
        // the driver holds a whole list (100,000 shops: about 80 MB) until
        // the statement closes, as SQL Server's driver never does. Row
        // calls are sent as plain queries for this (ProcedureCall::SelectText).
        add("UseDeclareFetch", QStringLiteral("1"));
        add("Fetch", QStringLiteral("4096"));
        // libpq's own options. Of several hosts the session takes the one
        // that accepts writes: a standby that is still one is passed over.
        // Only numbers go in here, never a setting's text.
        QStringList options;
        if (s.Hosts().size() > 1)
            options << QStringLiteral("target_session_attrs=read-write");
        if (portPerHost) {
            QStringList ports;
            for (const int port : s.hostPorts)
                ports << QString::number(port);
            options << QStringLiteral("port=") + ports.join(QLatin1Char(','));
        }
        if (!options.isEmpty())
            add("pqopt", QLatin1Char('{') + options.join(QLatin1Char(' ')) + QLatin1Char('}'));
    }
    return text;
}
