#pragma once

#include <QString>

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
    QString server; // address; for PostgreSQL a host name or a socket folder
    int port = 8033;
    QString login;
    QString password; // never shown or logged
    QString database = QStringLiteral("RovaZA");
    int connectionTimeout = 3; // seconds, SQL Server's CONNECTION_TIMEOUT
    int loginTimeout = 2;      // seconds, SQL_ATTR_LOGIN_TIMEOUT
    int bcpAttribute = 1219;   // SQL_COPT_SS_BCP; 0 leaves it unset
    int bcpValue = 1;          // SQL_BCP_ON
    // Seconds a call may take (0: no limit): the driver's query timeout, and
    // after it the session stops waiting for a server that does not answer.
    int queryTimeout = 30;

    static ServerProfile ProfileFromName(const QString& name, bool* ok = nullptr);
    static QString ProfileName(ServerProfile profile);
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
