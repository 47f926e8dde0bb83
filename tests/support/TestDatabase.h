#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

// A fresh reference database (schema, procedures, demo data) for one test
// program. It is copied from the template database of the shared test
// cluster that the test command starts (TOLVANE_TEST_PGHOST); when a test
// program runs on its own, it starts a private cluster instead.
class TestDatabase
{
public:
    static TestDatabase& Instance();

    // psqlodbc settings for the console's session on this database.
    ConnectionSettings Settings() const;
    // Settings for a database server that does not exist.
    static ConnectionSettings UnreachableSettings();

    // Runs SQL as the database's owner, for test set-up only.
    bool Exec(const QString& sql) const;

    QString SocketDir() const { return m_strSocketDir; }
    QString Name() const { return m_strName; }

    ~TestDatabase();

private:
    TestDatabase();

    QString m_strSocketDir;
    QString m_strName;
    class PgCluster* m_pPrivateCluster = nullptr;
};

// Writes an INI settings file (mode 0600) for the console with these
// connection settings, and returns its path inside `folder`.
QString WriteSettingsFile(const QString& folder, const ConnectionSettings& settings,
                          const QStringList& extraLines = {});
