#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Where the console's single database session goes and how it is opened.
// Defaults are the production SQL Server deployment.
enum class ServerProfile
{
    SqlServer,  // SQL Server ODBC driver (vendor's or FreeTDS)
    PostgreSql, // psqlodbc against the reference database
};

struct ConnectionSettings
{
    ServerProfile profile = ServerProfile::SqlServer;
    QString driver = QStringLiteral("SQL Server");
    // Address. For PostgreSQL one host name or socket folder, or several
    // separated by commas ("db1,db2"): the session then goes to the one that
    // accepts writes.
    QString server;
    int port = 8033; // of every host
    // PostgreSQL: one port per host of `server`, in its order, where they
    // differ ("5432,5433"); empty when `port` serves them all.
    std::vector<int> hostPorts;
    QString login;
    QString password; // never shown or logged
    QString database = QStringLiteral("RovaZA");
    int connectionTimeout = 3; // seconds, SQL Server's CONNECTION_TIMEOUT
    // Seconds the whole connection attempt may take. With several hosts
    // the driver waits that long for each in turn, so each gets its share.
    int loginTimeout = 2;
    // SQL Server behind an availability-group listener or a failover
    // cluster instance: the driver tries all of the listener's addresses at
    // once, and so finds the new primary quickly after a failover.
    bool multiSubnetFailover = false;
    int bcpAttribute = 1219; // SQL_COPT_SS_BCP; 0 leaves it unset
    int bcpValue = 1;        // SQL_BCP_ON
    // Seconds a call may take (0: no limit): the driver's query timeout, and
    // after it the session stops waiting for a server that does not answer.
    int queryTimeout = 30;

    static ServerProfile ProfileFromName(const QString& name, bool* ok = nullptr);
    static QString ProfileName(ServerProfile profile);

    // The hosts of `server` (PostgreSQL); one for SQL Server.
    QStringList Hosts() const;
    // SQL_ATTR_LOGIN_TIMEOUT: each host's share of the login timeout, never
    // 0 (no limit) unless the login timeout is.
    int DriverLoginTimeout() const;
};

// The ODBC connection string of the profile. Values that hold characters
// with a meaning in connection strings are wrapped in braces, so a password
// cannot add attributes of its own. psqlodbc reads braces around the
// password only: its other values are braced only where it would misread
// them otherwise.
QString BuildConnectionString(const ConnectionSettings& settings);

// One connection-string value, braced when it needs to be, a '}' inside
// doubled (the ODBC rule).
QString ConnectionStringValue(const QString& value);
