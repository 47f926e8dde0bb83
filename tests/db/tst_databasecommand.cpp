// The database command (database/tolvane-db) as an administrator meets it on
// the test server: what psql cannot do stops it, the demo data stays out of
// a database in use whoever asks, a database made without the demo data is
// one a console starts on, a create that fails leaves nothing behind, and
// operators are kept without SQL, their passwords never in the server's log.
#include "app/VersionCheck.h"
#include "db/DatabaseSession.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An exitCode of -1 stands for a run that gave none: the program did not start, crashed, or went
// past the time limit in Run(). The output then holds QProcess's error text, so a failed check
// still has a reason to print.
struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and error together
};

} // namespace

class TestDatabaseCommand : public QObject
{
    Q_OBJECT

private:
    // Tells the client tools where the server listens. The last test also finds the server's log
    // relative to this directory.
    QString m_strSocket;
    // An administrator's login: a member of the owner that does not inherit
    // its rights, as a service gives its people.
    QString m_strAdmin;
    QString m_strBlank; // made without the demo data
    // A name goes in before its database is made, so a creation that stops halfway is still
    // dropped by cleanupTestCase(). A name that never became a database does no harm there, as the
    // drop says IF EXISTS.
    QStringList m_databases;
    // The command's TMPDIR: whatever it leaves there is found after each test.
    QTemporaryDir m_tmp;

    // Runs the command (or `program`) on the test server as `user`;
    // `environment` adds to or overrides PGHOST/PGPORT/PGUSER, `input` is
    // its standard input.
    ToolRun Run(const QString& program, const QStringList& arguments,
                const QString& user = QStringLiteral("postgres"),
                const QMap<QString, QString>& environment = {},
                const QByteArray& input = QByteArray()) const
    {
        QProcess process;
        // The order of the inserts matters, as a later one replaces an earlier one of the same
        // name. The caller's map comes last, so {PGPORT, 6999} wins over the port set for the test
        // server.
        QProcessEnvironment env = PgClientEnvironment(m_strSocket, user);
        env.insert(QStringLiteral("TMPDIR"), m_tmp.path());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // QProcess buffers what is written and closes the channel once the buffer is sent. The
        // close gives a command that reads standard input its end of file; without it such a
        // command could wait until the time limit. With an empty input it meets the end at once.
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        // The limit is 120000 ms, two minutes. A process still running after that is killed when
        // `process` goes out of scope, so a hung command cannot outlive its test.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return {-1, process.errorString()};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // Takes the script from the project's own path, not from PATH, so an installed copy is never
    // the one tested. The default user is the superuser; tests about rights pass m_strAdmin or
    // another login.
    ToolRun Command(const QStringList& arguments, const QString& user = QStringLiteral("postgres"),
                    const QMap<QString, QString>& environment = {},
                    const QByteArray& input = QByteArray()) const
    {
        return Run(ProjectPath(QStringLiteral("database/tolvane-db")), arguments, user, environment,
                   input);
    }

    // psql's rows of `sql` on `database`, as the server's superuser.
    QString Query(const QString& database, const QString& sql) const
    {
        // A failure comes back as text beginning with "ERROR: ", so a QCOMPARE against the
        // expected rows fails and shows psql's message. A statement that returns no rows gives an
        // empty string, which is why callers compare with QString() to see that an INSERT or ALTER
        // succeeded.
        QString rows;
        if (!QueryPg(m_strSocket, database, sql, &rows, QStringLiteral("postgres")))
            return QStringLiteral("ERROR: ") + rows;
        return rows.trimmed();
    }

    // Every row of every table, as pg_dump writes them out.
    QString Content(const QString& database) const
    {
        // The dump runs as the superuser, so no table is left out for lack of rights. Two results
        // can be compared as text to show that a refused command changed nothing, not even a row
        // of the history.
        const ToolRun dump = Run(QStringLiteral("pg_dump"),
                                 {QStringLiteral("--data-only"), QStringLiteral("-d"), database});
        if (dump.exitCode != 0)
            return QStringLiteral("ERROR: ") + dump.output;
        return WithoutDumpKeys(dump.output);
    }

    // Only reserves the name and notes it for removal; the caller creates the database. The prefix
    // keeps it apart from those of other test databases, and the suffix must be unique within this
    // class.
    QString NewDatabaseName(const QString& suffix)
    {
        const QString name = TestDatabase::Instance().Name() + suffix;
        m_databases << name;
        return name;
    }

    // A copy of the test's database, with the demo data: a database in use.
    QString PopulatedDatabase(const QString& suffix)
    {
        // createdb -T copies the template whole, rows included. PostgreSQL refuses to copy a
        // database that other sessions are connected to, so no test may keep a connection to the
        // template open. A failure gives an empty name, which the caller has to check before using
        // it.
        const QString name = NewDatabaseName(suffix);
        return RunPgTool(m_strSocket, QStringLiteral("createdb"),
                         {QStringLiteral("-O"), kOwnerRole, QStringLiteral("-T"),
                          TestDatabase::Instance().Name(), name})
                   ? name
                   : QString();
    }

    // A copy of the one made without the demo data.
    QString BlankDatabase(const QString& suffix)
    {
        const QString name = NewDatabaseName(suffix);
        return RunPgTool(m_strSocket, QStringLiteral("createdb"),
                         {QStringLiteral("-O"), kOwnerRole, QStringLiteral("-T"), m_strBlank, name})
                   ? name
                   : QString();
    }

    int LogIn(const QString& database, const QString& id, const QString& password) const
    {
        QString rows;
        QueryPg(m_strSocket, database,
                QStringLiteral("SELECT bp_Login('%1', '%2')").arg(id, password), &rows,
                kWorkstationRole);
        return rows.trimmed().toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_strSocket = TestDatabase::Instance().SocketDir();
        m_strAdmin = TestDatabase::Instance().Name() + QStringLiteral("_admin");
        // Roles belong to the whole server, not to one database, so one left by an interrupted run
        // would make CREATE ROLE fail; hence the DROP first. CREATEDB is needed because the blank
        // database is created under this login, and membership in the owner's role lets it act as
        // the owner on request.
        QVERIFY(QueryPg(m_strSocket, QStringLiteral("postgres"),
                        QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN NOINHERIT "
                                       "CREATEDB IN ROLE %2")
                            .arg(m_strAdmin, kOwnerRole),
                        nullptr, QStringLiteral("postgres")));

        // No --demo is given, which is what makes the database blank. The command under test does
        // this setup itself, and if it fails Qt Test runs none of the test functions, as they
        // would have nothing to copy.
        m_strBlank = NewDatabaseName(QStringLiteral("_blank"));
        const ToolRun create =
            Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                     QStringLiteral("--consoles"), kConsolesRole, m_strBlank},
                    m_strAdmin);
        QVERIFY2(create.exitCode == 0, qPrintable(create.output));
    }

    // Every run, however it ended, took its temporary files with it.
    void cleanup()
    {
        // Qt Test calls this after each data row as well as after each plain test, so a leftover
        // is reported against the run that made it, with its name in the message.
        const QStringList left =
            QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // The databases go before the role, because PostgreSQL does not drop a role that still owns
    // something. FORCE ends sessions that are still connected, which would otherwise block the
    // drop.
    void cleanupTestCase()
    {
        QStringList drops;
        for (const QString& name : std::as_const(m_databases))
            drops << QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name);
        // One call for each database: DROP DATABASE cannot run inside a transaction block, and one
        // that fails does not keep the others from being dropped.
        for (const QString& sql : std::as_const(drops))
            QueryPg(m_strSocket, QStringLiteral("postgres"), sql, nullptr,
                    QStringLiteral("postgres"));
        QueryPg(m_strSocket, QStringLiteral("postgres"),
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_strAdmin), nullptr,
                QStringLiteral("postgres"));
    }

    // Nothing read is taken for "migration 0": the command stops with
    // psql's own message.
    void whatPsqlCannotDoStopsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        const QString database = TestDatabase::Instance().Name();
        QTest::newRow("status, no server on the port")
            << QStringList{"status", database} << "postgres"
            << "6999"
            << "connection to server";
        QTest::newRow("status, a missing database")
            << QStringList{"status", database + "_missing"} << "postgres"
            << "5432"
            << "does not exist";
        QTest::newRow("status, a login the server refuses")
            << QStringList{"status", database} << "nobody_here"
            << "5432"
            << "role \"nobody_here\" does not exist";
        // The consoles' login may not act as the owner.
        QTest::newRow("status, a login that may not read as the owner")
            << QStringList{"status", database} << kWorkstationRole << "5432"
            << "permission denied";
        QTest::newRow("upgrade, no server on the port")
            << QStringList{"upgrade", database} << "postgres"
            << "6999"
            << "connection to server";
        QTest::newRow("verify, a missing database")
            << QStringList{"verify", database + "_missing"} << "postgres"
            << "5432"
            << "does not exist";
        QTest::newRow("operator, no server on the port")
            << QStringList{"operator", "disable", database, "demo"} << "postgres"
            << "6999"
            << "connection to server";
    }

    void whatPsqlCannotDoStopsTheCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, port);
        QFETCH(QString, message);
        const ToolRun run = Command(arguments, user, {{QStringLiteral("PGPORT"), port}});
        // Exactly 1, not merely nonzero: a command that hung or crashed gives -1 and must not pass
        // for an orderly stop.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
        // Two messages are wanted together: psql's own, which names the cause, and the command's,
        // which says what could not be done.
        QVERIFY2(run.output.contains(QStringLiteral("tolvane-db: could not")),
                 qPrintable(run.output));
        // Had the failed read been taken for an empty state, the output would list the migrations
        // as pending or report an upgrade from 0.
        QVERIFY2(!run.output.contains(QStringLiteral("pending")) &&
                     !run.output.contains(QStringLiteral("upgraded from")),
                 qPrintable(run.output));
    }

    // The state is read as the owner, so an administrator who does not
    // inherit the owner's rights sees the database as it is.
    void anAdministratorWithoutTheOwnersRightsReadsTheState()
    {
        // m_strAdmin is NOINHERIT, so a plain SELECT under this login would be denied. An exit
        // code of 0 therefore shows that the command took on the owner's role before it read.
        const ToolRun status =
            Command({QStringLiteral("status"), TestDatabase::Instance().Name()}, m_strAdmin);
        QVERIFY2(status.exitCode == 0, qPrintable(status.output));
        QVERIFY(status.output.contains(QStringLiteral("applied  0001_first_release")));
        QVERIFY(!status.output.contains(QStringLiteral("pending")));
    }

    void theDemoDataGoesOnlyIntoEmptyTables_data()
    {
        QTest::addColumn<QString>("user");
        // The word "demo" is a marker, not SQL: it picks a full copy of the test database. Any
        // other text is run on a blank copy before the command is tried.
        QTest::addColumn<QString>("rows"); // SQL giving the database a service's row, or none
        QTest::newRow("in use, an administrator without the owner's rights")
            << m_strAdmin << QStringLiteral("demo");
        QTest::newRow("in use, the server's superuser") << "postgres" << QStringLiteral("demo");
        // A single row is enough to count as in use. The check cannot settle for looking at
        // operators alone, as this database has none.
        QTest::newRow("one category of a service")
            << m_strAdmin
            << QStringLiteral("INSERT INTO categories (code, name, display_order) "
                              "VALUES (1, '치킨', 1)");
        // A blank database already holds required_version in console_settings, so that table is
        // not empty to begin with. The command has to tell a service's own setting from the one
        // that create wrote.
        QTest::newRow("a service's own picture address")
            << m_strAdmin
            << QStringLiteral("INSERT INTO console_settings VALUES ('image_base_url', "
                              "'http://pictures.service.example/')");
    }

    void theDemoDataGoesOnlyIntoEmptyTables()
    {
        QFETCH(QString, user);
        QFETCH(QString, rows);
        // Static, so it keeps counting across the data rows: the first gets _in_use_1, the fourth
        // _in_use_4. The copies stay until cleanupTestCase(), so a repeated name would make
        // createdb fail.
        static int round = 0;
        const QString suffix = QStringLiteral("_in_use_%1").arg(++round);
        const QString database =
            rows == QLatin1String("demo") ? PopulatedDatabase(suffix) : BlankDatabase(suffix);
        QVERIFY(!database.isEmpty());
        if (rows != QLatin1String("demo"))
            QCOMPARE(Query(database, rows), QString());
        // Taken after the service's row is in, so that the comparison below covers that row too.
        const QString before = Content(database);

        const ToolRun refused =
            Command({QStringLiteral("upgrade"), QStringLiteral("--demo"), database}, user);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("only into an empty database")),
                 qPrintable(refused.output));
        QVERIFY(!refused.output.contains(QStringLiteral("upgraded from")));
        QCOMPARE(Content(database), before);
        // Two dumps that failed with the same error would compare equal, so the first is checked
        // to be a real one.
        QVERIFY(!before.startsWith(QStringLiteral("ERROR")));
    }

    // A database made without the demo data, left empty, may still take it.
    void theDemoDataGoesIntoAnEmptyDatabase()
    {
        const QString database = BlankDatabase(QStringLiteral("_demo_later"));
        QVERIFY(!database.isEmpty());
        // The same command and login as in the refused cases; only the state of the database
        // differs. The login below then shows that the demo operator really arrived.
        const ToolRun run =
            Command({QStringLiteral("upgrade"), QStringLiteral("--demo"), database}, m_strAdmin);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(LogIn(database, QStringLiteral("demo"), QStringLiteral("demo1234")), 1);
    }

    void aDatabaseMadeWithoutTheDemoDataServesAConsole()
    {
        QCOMPARE(Query(m_strBlank, QStringLiteral("SELECT value FROM console_settings WHERE key "
                                                  "= 'required_version'")),
                 QString::number(TOLVANE_VERSION));
        // With no operators nobody can log in yet. The first one has to be added with the operator
        // command.
        QCOMPARE(Query(m_strBlank, QStringLiteral("SELECT count(*) FROM operators")),
                 QStringLiteral("0"));

        // The console's own version check, as the consoles' role.
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        // Only the database name changes; the login and the other settings stay those a console
        // uses in the tests.
        settings.database = m_strBlank;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        QVERIFY(session.ConnectDatabase());
        QVERIFY(CheckVersion(session, TOLVANE_VERSION, false));
    }

    void aCreateThatFailsLeavesNoDatabase()
    {
        // The broken migration goes into a copy of the database files, so the project's own
        // directory is never touched. The copy is removed when the test returns, whichever check
        // ends it.
        QTemporaryDir copy;
        QVERIFY(copy.isValid());
        QVERIFY(QProcess::execute(QStringLiteral("cp"),
                                  {QStringLiteral("-r"),
                                   ProjectPath(QStringLiteral("database/postgresql")),
                                   copy.path()}) == 0);
        const QString files = copy.filePath(QStringLiteral("postgresql"));
        // The broken migration must be the last, so that the real ones run first. Counting the
        // files works as long as they are numbered from 1 without gaps: with 3 files next is 4,
        // and the name becomes 0004_broken.sql.
        const int next = QDir(files + QStringLiteral("/migrations"))
                             .entryList({QStringLiteral("*.sql")})
                             .size() +
                         1;
        QFile broken(
            files + QStringLiteral("/migrations/%1_broken.sql").arg(next, 4, 10, QLatin1Char('0')));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The table is made before the division fails, so there is work of this migration to undo
        // as well as that of the earlier ones.
        broken.write("CREATE TABLE made_first (a integer);\nSELECT 1 / 0;\n");
        broken.close();

        const QString database = NewDatabaseName(QStringLiteral("_failed"));
        // Both logins use the same name. The second create can get as far as the broken migration
        // only if the first left no database behind.
        for (const QString& user : {QStringLiteral("postgres"), m_strAdmin}) {
            const ToolRun run =
                Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                         QStringLiteral("--consoles"), kConsolesRole, database},
                        user, {{QStringLiteral("TOLVANE_DB_FILES"), files}});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.output.contains(QStringLiteral("division by zero")),
                     qPrintable(run.output));
            QVERIFY2(run.output.contains(QStringLiteral("could not be made")) &&
                         run.output.contains(QStringLiteral("removed again")),
                     qPrintable(run.output));
            // Asked from the postgres database, as the one in question should no longer exist to
            // connect to.
            QCOMPARE(Query(QStringLiteral("postgres"),
                           QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'")
                               .arg(database)),
                     QStringLiteral("0"));
        }
    }

    void anUpgradeSaysWhatItDid()
    {
        const QString database = NewDatabaseName(QStringLiteral("_told"));
        // Stopping at migration 1 fixes the starting point, so the expected sentence stays the
        // same however many migrations are added later.
        ToolRun run = Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                               QStringLiteral("--consoles"), kConsolesRole, QStringLiteral("--to"),
                               QStringLiteral("1"), database});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        run = Command(
            {QStringLiteral("upgrade"), QStringLiteral("--to"), QStringLiteral("1"), database});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The whole output is compared, with standard error merged in, so an extra line or a
        // warning would fail the test too.
        QCOMPARE(run.output.trimmed(),
                 QStringLiteral("Database %1 is at migration 1 already; nothing was done.")
                     .arg(database));
    }

    // From standard input, as a script gives it; then a new password, then
    // disabled. The history records each change under the administrator's
    // login, and the server's log, which records every statement of that
    // login, never holds the password.
    void anOperatorIsKeptWithoutSql()
    {
        const QString database = BlankDatabase(QStringLiteral("_operators"));
        QVERIFY(!database.isEmpty());
        // The setting applies to sessions opened after it, so it must come before the first
        // operator command. It covers this login in this database only. LogIn() sends passwords
        // inside its SQL under the consoles' role, so logging that role as well would break the
        // last check.
        QCOMPARE(Query(QStringLiteral("postgres"),
                       QStringLiteral("ALTER ROLE %1 IN DATABASE \"%2\" SET log_statement = 'all'")
                           .arg(m_strAdmin, database)),
                 QString());
        // Spaces, Korean letters, double quotes, a comma and a backslash: characters that careless
        // quoting on the way from standard input to the server would change. The literal's \\2 is
        // one backslash and a 2.
        const QString first = QStringLiteral("첫 비밀번호 \"1\", \\2");
        const QString second = QStringLiteral("second-secret-5678");
        // Each call acts on the operator park as the administrator and sends the password as one
        // line. The disable action gets an empty line.
        const auto operatorCommand = [&](const QString& action, const QString& password,
                                         const QStringList& extra = {}) {
            return Command(
                QStringList{QStringLiteral("operator"), action, database, QStringLiteral("park")} +
                    extra,
                m_strAdmin, {}, password.toUtf8() + '\n');
        };

        ToolRun run = operatorCommand(QStringLiteral("add"), first, {QStringLiteral("박운영")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(!run.output.contains(first));
        QCOMPARE(LogIn(database, QStringLiteral("park"), QStringLiteral("첫 비밀번호 \"1\", \\2")),
                 1);
        // The first seven characters of a bcrypt hash give its scheme and cost, here 2a and 12.
        // The bar is psql's column separator.
        QCOMPARE(Query(database, QStringLiteral("SELECT name, substr(password_hash, 1, 7) FROM "
                                                "operators WHERE operator_id = 'park'")),
                 QStringLiteral("박운영|$2a$12$"));

        // Refused, and nothing changed: the same identifier again, a
        // password too short, no operator of that identifier.
        const QString before = Content(database);
        // The second password is a valid one, so the identifier already in use is the only ground
        // for refusal.
        run = operatorCommand(QStringLiteral("add"), second);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("exists already")), qPrintable(run.output));
        run = operatorCommand(QStringLiteral("password"), QStringLiteral("short"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("at least 8")), qPrintable(run.output));
        // Called directly because operatorCommand always names park. The password comes without a
        // line end here, so it ends with the input itself.
        run = Command({QStringLiteral("operator"), QStringLiteral("password"), database,
                       QStringLiteral("nobody")},
                      m_strAdmin, {}, second.toUtf8());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("there is no operator nobody")),
                 qPrintable(run.output));
        QCOMPARE(Content(database), before);

        run = operatorCommand(QStringLiteral("password"), second);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The old password must stop working, not just the new one start.
        QCOMPARE(LogIn(database, QStringLiteral("park"), QStringLiteral("첫 비밀번호 \"1\", \\2")),
                 0);
        QCOMPARE(LogIn(database, QStringLiteral("park"), second), 1);

        run = operatorCommand(QStringLiteral("disable"), QString());
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The password is still the right one; the login fails because the operator is disabled.
        QCOMPARE(LogIn(database, QStringLiteral("park"), second), 0);
        run = operatorCommand(QStringLiteral("disable"), QString());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("disabled already")), qPrintable(run.output));

        // Three rows for the three changes that succeeded: add, password, disable. The refused
        // calls left none. The `?` operator asks whether the key is present: f for the insert,
        // whose values leave the hash out, and t for the new password, recorded as (changed). NULL
        // prints as nothing, hence the bare bar at the end of a line.
        QCOMPARE(Query(database,
                       QStringLiteral("SELECT coalesce(operator_id, '-'), database_user, row_key, "
                                      "action, coalesce(after_values, '{}'::jsonb) ? "
                                      "'password_hash', after_values ->> 'password_hash' FROM "
                                      "change_history WHERE table_name = 'operators' ORDER BY "
                                      "change_code")),
                 QStringLiteral("-|%1|park|insert|f|\n"
                                "-|%1|park|update|t|(changed)\n"
                                "-|%1|park|update|f|")
                     .arg(m_strAdmin));

        // The server logged this login's statements, and none held a
        // password.
        QFile log(m_strSocket + QStringLiteral("/../server.log"));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QString logged = QString::fromUtf8(log.readAll());
        // Without this check an empty log, or one where the setting had not taken effect, would
        // pass the password check below.
        QVERIFY(logged.contains(QStringLiteral("operator_secret")));
        for (const QString& password : {first, second})
            QVERIFY2(!logged.contains(password), qPrintable(password));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseCommand)
#include "tst_databasecommand.moc"
