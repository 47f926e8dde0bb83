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

    // Runs SQL as the database's owner, for test set-up only (the console's
    // sessions log in as the consoles' role).
    bool Exec(const QString& sql) const;
    // Ends every other connection to the database, as a restarted server
    // would (as the server's superuser: the owner may not end the
    // consoles').
    bool EndOtherConnections() const;
    // Runs SQL as `user` (the owner unless named), as another client of the
    // database would: true with the rows in `rows` ("|" between columns),
    // false with the error there.
    bool Query(const QString& sql, QString* rows, const QString& user = QString()) const;

    QString SocketDir() const { return m_strSocketDir; }
    QString Name() const { return m_strName; }

    ~TestDatabase();

private:
    TestDatabase();
    // The tests' own probes (functions named test_* or tst_*) and stand-ins
    // for procedures (bp_*) are the console's session's to call with the
    // owner's rights, as the procedures are.
    void ExposeTestProbes() const;

    QString m_strSocketDir;
    QString m_strName;
    class PgCluster* m_pPrivateCluster = nullptr;
};

class CDatabaseSession;

// Logs the demo operator in on the session, as the login dialog would: the
// database refuses a console's changes before.
bool LogInTestOperator(CDatabaseSession& session);
// The same for another client, as the first statement of its SQL; it
// prints nothing.
inline const QString kLogInTestOperatorSql =
    QStringLiteral("DO $$ BEGIN PERFORM bp_Login('demo', 'demo1234'); END $$; ");
// Connects the session with `settings` (Open), no one logged in.
bool OpenTestSession(CDatabaseSession& session,
                     const ConnectionSettings& settings = TestDatabase::Instance().Settings());
// Connects the session with `settings` and logs the demo operator in.
bool ConnectTestSession(CDatabaseSession& session,
                        const ConnectionSettings& settings = TestDatabase::Instance().Settings());

// Writes an INI settings file (mode 0600) for the console with these
// connection settings, and returns its path inside `folder`.
QString WriteSettingsFile(const QString& folder, const ConnectionSettings& settings,
                          const QStringList& extraLines = {});

// The rows `sql` gives run as `user` (the owner unless named), or "ERROR: "
// and the server's message.
QString QueryRowsOrError(const QString& sql, const QString& user = QString());

// What the database command (database/tolvane-db) printed, and its exit code.
struct CommandRun
{
    int exitCode = -1;
    QString output;
};
// Runs the database command on the test cluster as the server's superuser,
// `input` on its standard input.
CommandRun RunDatabaseCommand(const QStringList& arguments, const QByteArray& input = QByteArray());

// Waits, for up to 20 s, until `condition` (SQL) holds in the test's
// database; the other sessions' activity is read afresh on each round, as
// the server's superuser (the owner does not see the consoles' waits).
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
