#pragma once

#include "db/ConnectionSettings.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private PostgreSQL cluster in a temporary folder, reached through a unix
// socket (scripts/pg-cluster.sh). Used when no shared test cluster is given
// and by tests that stop and start the server under a running session.
// The roles of a reference database: its owner (test set-up runs as it),
// the consoles' group role, which may only run the console's procedures,
// and one workstation's login, a member of it (the console's sessions log
// in as it).
inline const QString kOwnerRole = QStringLiteral("tolvane_owner");
inline const QString kConsolesRole = QStringLiteral("tolvane_consoles");
inline const QString kWorkstationRole = QStringLiteral("tolvane");
// The test databases let one operator work on several connections at once
// (the tests' own clients besides the console's session), and count failed
// logins by identifier only; the tests of those limits set them.
inline const QString kTestLoginSettingsSql =
    QStringLiteral("INSERT INTO console_settings (key, value) VALUES ('logins_per_operator', '0'), "
                   "('workstation_failures_per_minute', '1000000')");
// Makes the three roles in a cluster where they are missing.
inline const QString kCreateRolesSql = QStringLiteral(
    "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tolvane_owner') THEN "
    "CREATE ROLE tolvane_owner LOGIN; CREATE ROLE tolvane_consoles NOLOGIN; "
    "CREATE ROLE tolvane LOGIN IN ROLE tolvane_consoles; END IF; END$$");

class PgCluster
{
public:
    PgCluster();
    ~PgCluster();

    bool Start();
    bool Stop();
    // Stops the server at once, as a crash would: no checkpoint, sessions
    // cut off.
    bool Kill();

    // Streaming replication. Makes this cluster a hot standby of the running
    // `primary` (a base backup, discarding whatever this folder held) and
    // the primary's synchronous standby, and starts it.
    bool StartAsReplicaOf(const PgCluster& primary);
    // Makes the standby a primary that takes writes.
    bool Promote();

    // A data folder restored from a backup: PrepareForData makes the
    // folder one the server's user may write `DataFolder()` into;
    // StartAdopted gives the cluster found there this folder's socket and
    // port, and starts it.
    bool PrepareForData();
    bool StartAdopted();
    QString DataFolder() const { return m_dir->path() + QStringLiteral("/data"); }

    QString SocketDir() const;
    QString Folder() const { return m_dir->path(); }

    // Creates the owner's and the consoles' roles, and database `name`
    // owned by the first with the reference schema and demo data.
    bool CreateReferenceDatabase(const QString& name);

    // The console's connection to a reference database of this cluster
    // made by CreateReferenceDatabase.
    ConnectionSettings ConsoleSettings(const QString& database) const;

    // Runs SQL with psql on `database` as `user`: false when it failed,
    // else true with the rows it printed in `rows` ("|" between columns).
    bool Query(const QString& database, const QString& sql, QString* rows = nullptr,
               const QString& user = kOwnerRole) const;

private:
    bool RunScript(const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_bStarted = false;
};

// The environment of a client of the cluster at `socketDir` as `user`:
// PGHOST, PGPORT and PGUSER, and PGDATABASE when `database` is given (none
// otherwise, whatever the test's own environment holds).
QProcessEnvironment PgClientEnvironment(const QString& socketDir, const QString& user,
                                        const QString& database = QString());

// A pg_dump script without the key pg_dump guards it with, which differs on
// every run: two dumps of the same database compare equal.
QString WithoutDumpKeys(const QString& script);

// Runs a program with PGHOST/PGPORT/PGUSER pointing at a socket folder;
// true when it exits with 0. Output goes to the test log on failure.
bool RunPgTool(const QString& socketDir, const QString& program, const QStringList& arguments,
               const QString& user = QStringLiteral("postgres"),
               const QString& database = QString());

// Runs SQL with psql on `database` of the cluster at `socketDir` as `user`:
// true with the rows it printed in `rows` ("|" between columns), or false
// with psql's error there.
bool QueryPg(const QString& socketDir, const QString& database, const QString& sql,
             QString* rows = nullptr, const QString& user = kOwnerRole);

// The script that manages clusters, and the reference database loader.
QString ProjectPath(const QString& relative);
