#pragma once

#include "core/DeploymentSettings.h"
#include "db/DatabaseSession.h"

#include <QString>

#include <cstdio>

// The benchmarks' database: the one of the settings file named by
// TOLVANE_BENCH_SETTINGS. Opens `session` on it with the demo operator
// logged in and hands back its connection settings (for further sessions),
// or says on stderr why not.
inline bool OpenBenchDatabase(CDatabaseSession& session, ConnectionSettings* connection = nullptr)
{
    DeploymentSettings settings;
    QString error;
    if (!DeploymentSettings::Load(qEnvironmentVariable("TOLVANE_BENCH_SETTINGS"), &settings,
                                  &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    session.SetConnectionSettings(settings.connection);
    session.ConnectDatabase();
    if (!session.IsConnected()) {
        std::fprintf(stderr, "no database: set TOLVANE_BENCH_SETTINGS to a settings file of a "
                             "reachable database\n");
        return false;
    }
    // As the console after its login: the database takes no change before.
    if (session.LogIn(QStringLiteral("demo"), QStringLiteral("demo1234")) != 1) {
        std::fprintf(stderr, "the demo operator could not log in\n");
        return false;
    }
    if (connection)
        *connection = settings.connection;
    return true;
}

// The same database under the server's own administrator (its superuser on
// the benchmarks' private cluster), for what the consoles may not see: the
// tables themselves and the other sessions' activity.
inline ConnectionSettings ObserverSettings(ConnectionSettings connection)
{
    connection.login = qEnvironmentVariable("TOLVANE_BENCH_OBSERVER", QStringLiteral("postgres"));
    return connection;
}
