#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

#include <thread>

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

// Waits, for up to 20 s, until `condition` (SQL) holds in the test's
// database; the other sessions' activity is read afresh on each round.
bool WaitUntilInDatabase(const QString& condition);

// Another session runs `sql` (a lock: "LOCK TABLE …", "SELECT … FOR UPDATE")
// in a transaction and holds what it took until Release or destruction, so
// that a call of the console's waits for it in the server meanwhile.
class HeldByAnotherSession
{
public:
    explicit HeldByAnotherSession(const QString& sql);
    ~HeldByAnotherSession();
    HeldByAnotherSession(const HeldByAnotherSession&) = delete;
    HeldByAnotherSession& operator=(const HeldByAnotherSession&) = delete;

    // True once the other session holds it.
    bool Held() const { return m_bHeld; }
    // Lets go (from any thread).
    void Release();

private:
    std::thread m_holder;
    bool m_bHeld = false;
};
