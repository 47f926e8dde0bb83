#pragma once

#include "core/DeploymentSettings.h"
#include "db/DatabaseSession.h"

#include <QString>

#include <cstdio>

// The benchmarks' database: the one of the settings file named by
// TOLVANE_BENCH_SETTINGS. Opens `session` on it and hands back its
// connection settings (for further sessions), or says on stderr why not.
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
    session.m_bConnected = session.ConnectDatabase();
    if (!session.m_bConnected) {
        std::fprintf(stderr, "no database: set TOLVANE_BENCH_SETTINGS to a settings file of a "
                             "reachable database\n");
        return false;
    }
    if (connection)
        *connection = settings.connection;
    return true;
}
