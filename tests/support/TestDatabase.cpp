#include "support/TestDatabase.h"

#include "db/DatabaseSession.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

TestDatabase& TestDatabase::Instance()
{
    static TestDatabase instance;
    return instance;
}

TestDatabase::TestDatabase()
{
    // A program called DbTest with process id 4711 gets t_dbtest_4711, so programs running side by
    // side on a shared server do not collide.
    m_strName = QStringLiteral("t_%1_%2")
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower())
                    .arg(QCoreApplication::applicationPid());
    m_strSocketDir = QString::fromLocal8Bit(qgetenv("TOLVANE_TEST_PGHOST"));
    if (!m_strSocketDir.isEmpty()) {
        // Copies of one template made at the same moment may find it busy.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (RunPgTool(m_strSocketDir, QStringLiteral("createdb"),
                          {QStringLiteral("-T"), QStringLiteral("tolvane_template"),
                           QStringLiteral("-O"), kOwnerRole, m_strName}))
                break;
            QThread::msleep(500);
        }
        // A copy does not take the template's rights on the database itself.
        Exec(QStringLiteral("REVOKE TEMPORARY ON DATABASE \"%1\" FROM PUBLIC").arg(m_strName));
    } else {
        m_pPrivateCluster = new PgCluster;
        if (m_pPrivateCluster->Start())
            m_pPrivateCluster->CreateReferenceDatabase(m_strName);
        m_strSocketDir = m_pPrivateCluster->SocketDir();
    }
    ExposeTestProbes();
}

// Installs an event trigger that acts on functions created later. One named test_, tst_ or bp_
// something, in either case, is made to run with its owner's rights and opened to the consoles'
// role, so that a test's session can call it. The trigger's own ALTER and GRANT carry other
// command tags and do not fire it again. It is installed as postgres because event triggers need a
// superuser.
void TestDatabase::ExposeTestProbes() const
{
    // Kept out of the database's own schema, whose every function the
    // tests of the rights list.
    RunPgTool(m_strSocketDir, QStringLiteral("psql"),
              {QStringLiteral("-Xq"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
               QStringLiteral("-c"),
               QStringLiteral(R"SQL(
CREATE SCHEMA test_kit;
CREATE FUNCTION test_kit.expose_probe() RETURNS event_trigger LANGUAGE plpgsql AS $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT c.objid FROM pg_event_trigger_ddl_commands() c
              WHERE c.object_type = 'function'
                AND (SELECT proname FROM pg_proc WHERE oid = c.objid) ~* '^(test|tst|bp)_' LOOP
        EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER SET search_path = public, pg_temp', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f, '%1');
    END LOOP;
END $$;
CREATE EVENT TRIGGER expose_test_probes ON ddl_command_end WHEN TAG IN ('CREATE FUNCTION')
    EXECUTE FUNCTION test_kit.expose_probe();
)SQL")
                   .arg(kConsolesRole)},
              QStringLiteral("postgres"), m_strName);
}

TestDatabase::~TestDatabase()
{
    if (m_pPrivateCluster) {
        delete m_pPrivateCluster;
        return;
    }
    // A shared server outlives the test, so the database has to be dropped there. --force ends
    // sessions still connected, which would otherwise make dropdb refuse.
    RunPgTool(m_strSocketDir, QStringLiteral("dropdb"),
              {QStringLiteral("--if-exists"), QStringLiteral("--force"), m_strName});
}

ConnectionSettings TestDatabase::Settings() const
{
    ConnectionSettings settings;
    settings.profile = ServerProfile::PostgreSql;
    settings.driver = QStringLiteral("PostgreSQL Unicode");
    settings.server = m_strSocketDir;
    settings.port = 5432;
    settings.login = kWorkstationRole;
    settings.database = m_strName;
    return settings;
}

bool LogInTestOperator(CDatabaseSession& session)
{
    return session.LogIn(QStringLiteral("demo"), QStringLiteral("demo1234")) == 1;
}

bool OpenTestSession(CDatabaseSession& session, const ConnectionSettings& settings)
{
    session.SetConnectionSettings(settings);
    return session.ConnectDatabase();
}

bool ConnectTestSession(CDatabaseSession& session, const ConnectionSettings& settings)
{
    return OpenTestSession(session, settings) && LogInTestOperator(session);
}

ConnectionSettings TestDatabase::UnreachableSettings()
{
    ConnectionSettings settings = Instance().Settings();
    settings.server = QStringLiteral("/nonexistent/tolvane-socket");
    return settings;
}

bool TestDatabase::Exec(const QString& sql) const
{
    return RunPgTool(m_strSocketDir, QStringLiteral("psql"),
                     {QStringLiteral("-Xq"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql},
                     kOwnerRole, m_strName);
}

bool TestDatabase::EndOtherConnections() const
{
    // The pid test spares the psql session that runs this query. Running as postgres allows it to
    // end sessions of other roles.
    return QueryPg(m_strSocketDir, m_strName,
                   QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                   nullptr, QStringLiteral("postgres"));
}

bool TestDatabase::Query(const QString& sql, QString* rows, const QString& user) const
{
    return QueryPg(m_strSocketDir, m_strName, sql, rows, user.isEmpty() ? kOwnerRole : user);
}

QString WriteSettingsFile(const QString& folder, const ConnectionSettings& s,
                          const QStringList& extraLines)
{
    const QString path = folder + QStringLiteral("/Tolvane.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The rights are narrowed to the owner before any content is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList lines{QStringLiteral("[database]"),
                      QStringLiteral("profile=%1").arg(ConnectionSettings::ProfileName(s.profile)),
                      QStringLiteral("driver=%1").arg(s.driver),
                      QStringLiteral("server=%1").arg(s.server),
                      QStringLiteral("port=%1").arg(s.port),
                      QStringLiteral("login=%1").arg(s.login),
                      QStringLiteral("name=%1").arg(s.database)};
    // These lines follow the [database] keys, so they belong to that section unless they begin
    // another.
    lines += extraLines;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return path;
}

QString QueryRowsOrError(const QString& sql, const QString& user)
{
    QString rows;
    if (!TestDatabase::Instance().Query(sql, &rows, user))
        return QStringLiteral("ERROR: ") + rows;
    return rows;
}

CommandRun RunDatabaseCommand(const QStringList& arguments, const QByteArray& input)
{
    QProcess tool;
    tool.setProcessEnvironment(
        PgClientEnvironment(TestDatabase::Instance().SocketDir(), QStringLiteral("postgres")));
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(ProjectPath(QStringLiteral("database/tolvane-db")), arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    return {tool.exitCode(), QString::fromUtf8(tool.readAll())};
}

// `condition` is an SQL boolean expression pasted into the loop, which checks it up to 2000 times,
// 10 ms apart: about 20 s. The statistics views keep one snapshot for a transaction, and the whole
// block is one, so without clearing it the loop would see the first state again and again. Timing
// out raises an error, which makes Query return false.
bool WaitUntilInDatabase(const QString& condition)
{
    return TestDatabase::Instance().Query(
        QStringLiteral("DO $$ BEGIN FOR i IN 1..2000 LOOP IF %1 THEN RETURN; END IF; "
                       "PERFORM pg_sleep(0.01); PERFORM pg_stat_clear_snapshot(); END LOOP; "
                       "RAISE 'timed out'; END $$")
            .arg(condition),
        nullptr, QStringLiteral("postgres"));
}

HeldByAnotherSession::HeldByAnotherSession(const QString& sql)
    : m_holder([sql] {
          // Runs in the thread, since Exec blocks until psql ends. The lambda holds its own copy
          // of `sql`, as the constructor's argument may be gone by then. The name "held" marks the
          // query for the searches below.
          TestDatabase::Instance().Exec(
              QStringLiteral("BEGIN; %1; SELECT pg_sleep(60) AS held; COMMIT;").arg(sql));
      })
{
    // The sleep begins only after `sql` has succeeded, so seeing it proves that its locks are
    // taken. If `sql` fails, no sleep appears and m_bHeld is false once the wait times out.
    m_bHeld = WaitUntilInDatabase(QStringLiteral(
        "EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
        "AND pid <> pg_backend_pid() AND query LIKE '%AS held%' AND wait_event = 'PgSleep')"));
}

HeldByAnotherSession::~HeldByAnotherSession()
{
    // Joining first would block until the 60 s sleep ran out.
    Release();
    m_holder.join();
}

void HeldByAnotherSession::Release()
{
    // Cancelling the sleep fails the transaction, so the changes of `sql` are rolled back and its
    // locks freed. This query contains the marker text too, hence the pid test. With the holder
    // already gone it matches nothing, so Release may be called again.
    TestDatabase::Instance().Exec(QStringLiteral(
        "SELECT pg_cancel_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
        "AND pid <> pg_backend_pid() AND query LIKE '%AS held%'"));
}
