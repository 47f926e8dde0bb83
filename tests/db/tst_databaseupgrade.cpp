// The database command (database/tolvane-db) on the test server: a database
// of the first release, with rows in every table, upgraded to the latest
// migration keeps every row and ends up the same database, procedure by
// procedure, as one made fresh with the same rows; what the command cannot
// upgrade safely it refuses, leaving the database as it was.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// What one child process left behind. The exit code stays -1 when the process did not start, ran
// out of time or crashed, so a test for 0 covers those cases too; the output then holds Qt's
// description of the error instead of what the program printed.
struct ToolRun
{
    int exitCode = -1;
    QString output; // standard output and error together
};

// Every procedure the console calls, on the first release's rows: the lists
// first, then the writes, each followed by the value it publishes. Times are
// left out where a call shows the server's clock.
const char* const kProcedureCalls[] = {
    // The refused login first: the accepted one binds the operator for the
    // writes below.
    "SELECT bp_Login('kim', 'wrong'), bp_Login('kim', 'first1234')",
    "SELECT * FROM bp_InitCategory()",
    "SELECT version FROM bp_GetVersion()",
    "SELECT * FROM bp_SelectShopData(0)",
    "SELECT * FROM bp_SelectShopData(2)",
    "SELECT * FROM bp_GetShopData(1)",
    "SELECT * FROM bp_SelectPowerLink(0)",
    "SELECT * FROM bp_SelectMenu(1)",
    "SELECT * FROM bp_SelectMenuGroup(1)",
    "SELECT * FROM bp_SelectCustomer()",
    "SELECT * FROM bp_FindCustomer(0, '홍')",
    "SELECT * FROM bp_SelectCustomerCashList(10001)",
    "SELECT * FROM bp_SelectCashList(1)",
    "SELECT * FROM bp_SelectCallList(1)",
    "SELECT * FROM bp_SelectCustomerCallList(10002)",
    "SELECT * FROM bp_SelectBadCustomer(1)",
    "SELECT * FROM bp_SelectEvent(0)",
    "SELECT * FROM bp_ReportCallList('2023-12-31 12:00:00', '2024-02-01 00:00:00')",
    "SELECT * FROM bp_ReportCashList('2023-12-01 00:00:00', '2024-12-31 23:59:59')",
    "SELECT bp_SaveShopInfo(0, '새 업체', '한사장', '0256781234', '', 1, 3, 0, 1, 0, 0, '주소', "
    "'', '', '', 0, 0)",
    "SELECT bp_UpdateShopUrl(2, '화덕피자', '최사장', '0223456789', '', 2, 1000, 1, 500, 1, 0, "
    "'서울 마포구 와우산로 2', '', '', '', 0, 0)",
    "SELECT bp_SavePowerLink(0, 2, '2025-01-01 00:00:00', '2025-01-31 23:59:59', 1, 3)",
    "SELECT bp_SetGroupMenu(2, 0, 0, 2, '음료')",
    "SELECT bp_RegMenu(0, 2, 3, '사이다', 2000, 3)",
    "SELECT bp_SetMenuUrl(2, 'menu_1_2.jpg')",
    "SELECT bp_SetCompanyCash(2, 10000, '충전')",
    "SELECT bp_SetCustomerCash(10002, 300, '보정')",
    "SELECT bp_RegBadCustomer(2, 10001, '장난 전화')",
    "SELECT bp_CancelBadCustomer(1, 10002)",
    "SELECT bp_SetEvent(0, 1, 0, 1, '2025-01-01 00:00:00', '2025-01-31 23:59:59', '새해', '전체')",
    "SELECT bp_SetEventUrl(501, 'event_501b.jpg')",
    "SELECT bp_DelMenu(2, 1)",
    "SELECT bp_DelPowerLink(2)",
    "SELECT bp_DelEvent(502)",
    "SELECT bp_DelShop(4)",
    // The changes the writes above made, newest first; not their times.
    "SELECT operator_id, table_name, row_code, action FROM bp_SelectShopChangeHistory(2, 6)",
    "SELECT operator_id, table_name, row_code, action FROM "
    "bp_SelectCustomerChangeHistory(10002, 2)",
    "SELECT bp_RecordExport('customers', 2, 'name', 'c.xlsx', '확인', 0) > 0",
    "SELECT count(*) FROM bp_SelectAccessLog('', '', 'nobody', '', 0, 10)",
    "SELECT bp_CorrectCompanyCash(999999, '정정'), bp_CorrectCustomerCash(999999, '정정')",
    "SELECT bp_TouchLogin()",
    "SELECT * FROM bp_GetLoginInfo()",
    "SELECT bp_ChangePassword('kim', 'first1234', 'short')",
    // A token for the operator (its text differs), and one that binds no one.
    "SELECT count(*), min(length(token)) FROM bp_IssueLoginToken()",
    "SELECT bp_ResumeLogin('no such token')",
    "SELECT bp_EndAbandonedCall(0)",
    "SELECT bp_Logout()",
};

} // namespace

class TestDatabaseUpgrade : public QObject
{
    Q_OBJECT

private:
    QString m_strSocket;
    QString m_strUpgraded; // first release with rows, then upgraded
    QString m_strFresh;    // latest migration, then the same rows
    QString m_strBlank;    // latest migration, no rows
    QStringList m_extraDatabases;
    // Per table of the first release: its columns, and the count and digest
    // of its rows before the upgrade.
    QMap<QString, QString> m_firstColumns;
    QMap<QString, QString> m_firstDigests;
    QString m_strFirstSequences;
    QString m_strFirstSettings;
    static inline const QString kSettingsRead = QStringLiteral(
        "SELECT string_agg(key || '=' || value, ',' ORDER BY key) FROM console_settings "
        "WHERE key <> 'wall_clock_time_zone'");
    // The business times' moments, beside their wall-clock times.
    static inline const QStringList kMoments{
        QStringLiteral("point_movements moved_at moved_moment"),
        QStringLiteral("cash_movements moved_at moved_moment"),
        QStringLiteral("calls called_at called_moment"),
        QStringLiteral("payments paid_at paid_moment"),
        QStringLiteral("bad_customers registered_at registered_moment"),
        QStringLiteral("bad_customers released_at released_moment"),
        QStringLiteral("customers registered_at registered_moment"),
        QStringLiteral("customers last_used_at last_used_moment"),
    };

    // Runs a program to its end as the server's postgres user. Tools that need another role pass
    // -U themselves. A non-empty `files` points the command at a changed copy of its migrations
    // and procedures.
    ToolRun Run(const QString& program, const QStringList& arguments,
                const QString& files = QString()) const
    {
        QProcess process;
        QProcessEnvironment env = PgClientEnvironment(m_strSocket, QStringLiteral("postgres"));
        if (!files.isEmpty())
            env.insert(QStringLiteral("TOLVANE_DB_FILES"), files);
        process.setProcessEnvironment(env);
        // Merged because the tests look for refusals and errors in the output without caring which
        // stream carried them.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        // Two minutes at most. The exit status is checked as well, since a crashed process has
        // finished too but its exit code means nothing.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return {-1, process.errorString()};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    ToolRun Command(const QStringList& arguments, const QString& files = QString()) const
    {
        return Run(ProjectPath(QStringLiteral("database/tolvane-db")), arguments, files);
    }

    // psql's unaligned output of `sql` on `database`, or "ERROR: …".
    QString Query(const QString& database, const QString& sql) const
    {
        // The switches leave bare values: columns joined by '|', one row per line, no headings.
        // Two columns come back as "t|f", and a statement without a result, such as DROP TABLE, as
        // an empty string, which callers compare with QString().
        const ToolRun run =
            Run(QStringLiteral("psql"),
                {QStringLiteral("-XqtA"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
        return run.exitCode == 0 ? run.output.trimmed()
                                 : QStringLiteral("ERROR: ") + run.output.trimmed();
    }

    // Connects as the owner role rather than as postgres. The same file is loaded at migration 1
    // and at the latest migration, so its statements must be valid on both schemas.
    bool LoadRows(const QString& database) const
    {
        const ToolRun run = Run(QStringLiteral("psql"),
                                {QStringLiteral("-Xq"), QStringLiteral("-v"),
                                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-U"),
                                 kOwnerRole, QStringLiteral("-d"), database, QStringLiteral("-f"),
                                 ProjectPath(QStringLiteral("tests/db/first_release_rows.sql"))});
        if (run.exitCode != 0)
            qWarning().noquote() << run.output;
        return run.exitCode == 0;
    }

    // Table name → its columns in order, as a select list.
    QMap<QString, QString> Columns(const QString& database) const
    {
        QMap<QString, QString> columns;
        // Each line is the table name, a space, then the quoted column names. The name is cut off
        // at the first space and the rest kept whole: "t a, b" gives the key "t" and the value "a,
        // b". Views are left out by the BASE TABLE condition.
        const QString listed =
            Query(database,
                  QStringLiteral("SELECT table_name || ' ' || string_agg(quote_ident(column_name), "
                                 "', ' ORDER BY ordinal_position) FROM information_schema.columns "
                                 "JOIN information_schema.tables USING (table_schema, table_name) "
                                 "WHERE table_schema = 'public' AND table_type = 'BASE TABLE' "
                                 "GROUP BY table_name"));
        for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            columns.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
        return columns;
    }

    // Per table, the count and a digest of its rows over the columns given,
    // in one query.
    QMap<QString, QString> Digests(const QString& database,
                                   const QMap<QString, QString>& columns) const
    {
        // Rows are turned to text and sorted before hashing, so the order in which they lie in the
        // table makes no difference. Only the listed columns count, which lets callers leave out
        // what may rightly differ.
        QStringList parts;
        // For an empty table string_agg gives null, and joining null would make the whole line
        // null; coalesce keeps it as the name, 0 and an empty digest. Both arguments go into one
        // arg() call, so a column list is never searched for placeholders itself.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            parts << QStringLiteral("SELECT '%2' || ' ' || count(*) || ' ' || "
                                    "coalesce(md5(string_agg(t::text, E'\\n' ORDER BY t::text)), "
                                    "'') FROM (SELECT %1 FROM %2) t")
                         .arg(it.value(), it.key());
        QMap<QString, QString> digests;
        // If one table or column does not exist the whole query fails, and the map then holds
        // words of the error text as keys. Callers therefore compare its size with the number of
        // tables, or compare it with a map known to be good.
        const QString listed = Query(database, parts.join(QStringLiteral(" UNION ALL ")));
        for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            digests.insert(line.section(QLatin1Char(' '), 0, 0), line);
        return digests;
    }

    // One line per sequence, "name|last_value", with nothing after the bar for a sequence not used
    // yet.
    QString Sequences(const QString& database) const
    {
        return Query(database, QStringLiteral("SELECT sequencename, last_value FROM pg_sequences "
                                              "WHERE schemaname = 'public' ORDER BY 1"));
    }

    // Owners and privileges are part of the dump, since no switch leaves them out, so comparing
    // two dumps compares these too. On failure the text says so and carries the tool's message.
    QString SchemaDump(const QString& database) const
    {
        const ToolRun dump = Run(QStringLiteral("pg_dump"),
                                 {QStringLiteral("--schema-only"), QStringLiteral("--no-comments"),
                                  QStringLiteral("-d"), database});
        if (dump.exitCode != 0)
            return QStringLiteral("pg_dump failed: ") + dump.output;
        return WithoutDumpKeys(dump.output);
    }

    // A database at the latest migration, without rows, for one case: a
    // copy of the one the command made blank.
    QString ExtraDatabase(const QString& suffix)
    {
        const QString name = TestDatabase::Instance().Name() + suffix;
        m_extraDatabases << name;
        // PostgreSQL copies a template only while nobody else is connected to it, so no session
        // may be left open on the blank database. Without -O the copy would belong to postgres,
        // which runs createdb. The empty name returned on failure is what callers test for.
        const ToolRun copy =
            Run(QStringLiteral("createdb"),
                {QStringLiteral("-O"), kOwnerRole, QStringLiteral("-T"), m_strBlank, name});
        if (copy.exitCode != 0)
            qWarning().noquote() << copy.output;
        return copy.exitCode == 0 ? name : QString();
    }

    // A copy of the command's files, to change.
    static bool CopyFiles(const QString& to)
    {
        // The target directory exists already, so cp puts the tree inside it; the files are then
        // found under "postgresql" in that directory.
        QProcess copy;
        copy.start(QStringLiteral("cp"),
                   {QStringLiteral("-r"), ProjectPath(QStringLiteral("database/postgresql")), to});
        return copy.waitForFinished() && copy.exitCode() == 0;
    }

    // Serves both as the number of migrations and as the latest version, which agree as long as
    // the files are numbered from 1 without gaps. It counts the project's own files, not those of
    // a changed copy, so adding one gives the next free version.
    static int MigrationCount()
    {
        return QDir(ProjectPath(QStringLiteral("database/postgresql/migrations")))
            .entryList({QStringLiteral("*.sql")})
            .size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_strSocket = TestDatabase::Instance().SocketDir();
        m_strUpgraded = TestDatabase::Instance().Name() + QStringLiteral("_upgraded");
        m_strBlank = TestDatabase::Instance().Name() + QStringLiteral("_blank");
        m_extraDatabases << m_strUpgraded << m_strBlank;

        ToolRun run = Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                               QStringLiteral("--consoles"), kConsolesRole, QStringLiteral("--to"),
                               QStringLiteral("1"), m_strUpgraded});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(LoadRows(m_strUpgraded));
        m_firstColumns = Columns(m_strUpgraded);
        m_firstColumns.remove(QStringLiteral("schema_migrations")); // grows, of course
        // Gains the zone the wall-clock times were written in; compared by key.
        m_firstColumns.remove(QStringLiteral("console_settings"));
        m_strFirstSettings = Query(m_strUpgraded, kSettingsRead);
        QVERIFY(m_firstColumns.contains(QStringLiteral("shops")));
        m_firstDigests = Digests(m_strUpgraded, m_firstColumns);
        QCOMPARE(m_firstDigests.size(), m_firstColumns.size());
        m_strFirstSequences = Sequences(m_strUpgraded);

        run = Command({QStringLiteral("upgrade"), m_strUpgraded});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(
                     QStringLiteral("upgraded from migration 1 to %1").arg(MigrationCount())),
                 qPrintable(run.output));

        run = Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                       QStringLiteral("--consoles"), kConsolesRole, m_strBlank});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        m_strFresh = ExtraDatabase(QStringLiteral("_fresh"));
        QVERIFY(LoadRows(m_strFresh));
        // The operators of the first release keep every right an upgrade
        // gives them; a fresh database's are granted by hand.
        QCOMPARE(Query(m_strFresh,
                       QStringLiteral("INSERT INTO operator_rights (operator_id, right_code) "
                                      "SELECT o.operator_id, r FROM operators o, unnest(ARRAY["
                                      "'shops', 'customers', 'money', 'delete', 'export', "
                                      "'statistics', 'audit']) r WHERE o.disabled_at IS NULL")),
                 QString());
    }

    void cleanupTestCase()
    {
        // Connected to the postgres database, since a session cannot drop the one it is in. Each
        // DROP gets its own -c because DROP DATABASE may not run inside a transaction block, which
        // several statements in one -c would form. FORCE ends sessions still open.
        QStringList drops{QStringLiteral("-Xq"), QStringLiteral("-d"), QStringLiteral("postgres")};
        for (const QString& name : std::as_const(m_extraDatabases))
            drops << QStringLiteral("-c")
                  << QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name);
        Run(QStringLiteral("psql"), drops);
    }

    void everyMigrationIsRecordedOnceAndAgainChangesNothing()
    {
        // Puts the record into one line such as "1 first,2 second", so the number of entries can
        // be counted at the commas and two databases compared as text.
        const QString recorded =
            QStringLiteral("SELECT string_agg(version || ' ' || name, ',' ORDER BY version) "
                           "FROM schema_migrations");
        const QString before = Query(m_strUpgraded, recorded);
        QCOMPARE(before.split(QLatin1Char(',')).size(), MigrationCount());
        QCOMPARE(before, Query(m_strFresh, recorded));

        // A second upgrade finds no migration to apply. It must still succeed and load the
        // procedures again, while the record stays as it was.
        const ToolRun again = Command({QStringLiteral("upgrade"), m_strUpgraded});
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY(again.output.contains(QStringLiteral("procedures loaded again")));
        QCOMPARE(Query(m_strUpgraded, recorded), before);

        const ToolRun status = Command({QStringLiteral("status"), m_strUpgraded});
        QCOMPARE(status.exitCode, 0);
        QVERIFY(!status.output.contains(QStringLiteral("pending")));
        // Everything belongs to the database's owner, though postgres ran it.
        QCOMPARE(Query(m_strUpgraded, QStringLiteral("SELECT string_agg(DISTINCT tableowner, ',') "
                                                     "FROM pg_tables WHERE schemaname = 'public'")),
                 kOwnerRole);
    }

    void everyRowOfTheFirstReleaseIsKept()
    {
        QCOMPARE(Digests(m_strUpgraded, m_firstColumns), m_firstDigests);
        QCOMPARE(Query(m_strUpgraded, kSettingsRead), m_strFirstSettings);
        // The zone the first release's sessions wrote their times in: the
        // server's (the test cluster's is Seoul).
        QCOMPARE(Query(m_strUpgraded, QStringLiteral("SELECT value FROM console_settings "
                                                     "WHERE key = 'wall_clock_time_zone'")),
                 QStringLiteral("Asia/Seoul"));
        // The rows written before keep their wall-clock times, and no moment.
        for (const QString& twin : kMoments) {
            const QStringList names = twin.split(QLatin1Char(' '));
            QCOMPARE(Query(m_strUpgraded, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT "
                                                         "NULL")
                                              .arg(names.at(0), names.at(2))),
                     QStringLiteral("0"));
        }
        // New rows go on from the numbers the old ones reached.
        const QStringList sequences = Sequences(m_strUpgraded).split(QLatin1Char('\n'));
        for (const QString& line : m_strFirstSequences.split(QLatin1Char('\n')))
            QVERIFY2(sequences.contains(line), qPrintable(line));
        QVERIFY(
            m_firstDigests.value(QStringLiteral("calls")).startsWith(QStringLiteral("calls 5 ")));
    }

    void theUpgradedDatabaseIsTheFreshOneWithTheSameRows()
    {
        QCOMPARE(SchemaDump(m_strUpgraded), SchemaDump(m_strFresh));
        // Also what the migrations derived from the rows (the statistics'
        // totals), which the fresh database's triggers kept row by row.
        QMap<QString, QString> columns = Columns(m_strFresh);
        QVERIFY(columns.contains(QStringLiteral("call_totals")));
        // Not the time of each migration, nor how often the totals' triggers
        // filed a shop's rows (the fresh database's filed them row by row).
        columns.insert(QStringLiteral("schema_migrations"),
                       QStringLiteral("version, name, checksum"));
        columns.insert(QStringLiteral("report_shop_categories"),
                       QStringLiteral("shop_code, category_code"));
        columns.insert(QStringLiteral("operator_rights"),
                       QStringLiteral("operator_id, right_code"));
        // Nor the change history: the fresh database recorded its rows as
        // they were loaded, the upgraded one had them before it kept one.
        columns.remove(QStringLiteral("change_history"));
        columns.remove(QStringLiteral("change_history_seals"));
        columns.remove(QStringLiteral("change_history_unsealed"));
        // Nor the moments: the fresh database's rows were given theirs (from
        // their wall-clock times), the upgraded one's were written before.
        for (const QString& twin : kMoments) {
            const QStringList names = twin.split(QLatin1Char(' '));
            QStringList list = columns.value(names.at(0)).split(QStringLiteral(", "));
            list.removeAll(names.at(2));
            columns.insert(names.at(0), list.join(QStringLiteral(", ")));
            QCOMPARE(Query(m_strFresh,
                           QStringLiteral("SELECT count(*) FROM %1 WHERE %3 IS DISTINCT FROM "
                                          "%2 AT TIME ZONE 'Asia/Seoul'")
                               .arg(names.at(0), names.at(1), names.at(2))),
                     QStringLiteral("0"));
        }
        const QMap<QString, QString> upgraded = Digests(m_strUpgraded, columns);
        const QMap<QString, QString> fresh = Digests(m_strFresh, columns);
        QCOMPARE(upgraded.size(), columns.size());
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            QCOMPARE(upgraded.value(it.key()), it.value());
    }

    // As the consoles' role, logged in by the first call.
    void everyProcedureAnswersAsOnAFreshDatabase()
    {
        // Every procedure there is has a call here.
        QString calls;
        for (const char* call : kProcedureCalls)
            calls += QString::fromUtf8(call).toLower();
        const QStringList procedures =
            Query(m_strUpgraded, QStringLiteral("SELECT proname FROM pg_proc p JOIN pg_namespace n "
                                                "ON n.oid = p.pronamespace WHERE nspname = "
                                                "'public' AND proname LIKE 'bp\\_%' ORDER BY 1"))
                .split(QLatin1Char('\n'));
        QVERIFY(procedures.size() > 30);
        for (const QString& name : procedures)
            QVERIFY2(calls.contains(name + QLatin1Char('(')), qPrintable(name));

        // One script of every call, each after a line naming it.
        QTemporaryFile script;
        QVERIFY(script.open());
        for (const char* call : kProcedureCalls)
            // Whether older changes remain depends on the history before.
            script.write(QByteArrayLiteral("\\echo '## ") + QByteArray(call).replace('\'', ' ') +
                         QByteArrayLiteral("'\n") + call + ";\n" +
                         (QByteArray(call).contains("ChangeHistory")
                              ? QByteArrayLiteral("SELECT set_config('tolvane.return_value', '', "
                                                  "false) \\g /dev/null\n")
                              : QByteArrayLiteral("SELECT current_setting('tolvane.return_value', "
                                                  "true);\n")));
        script.close();
        const auto answers = [&](const QString& database) {
            return Run(QStringLiteral("psql"),
                       {QStringLiteral("-XqtA"), QStringLiteral("-v"),
                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-U"), kWorkstationRole,
                        QStringLiteral("-d"), database, QStringLiteral("-f"), script.fileName()});
        };
        const ToolRun upgraded = answers(m_strUpgraded);
        QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.output));
        const ToolRun fresh = answers(m_strFresh);
        QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.output));
        const QStringList upgradedAnswers = upgraded.output.split(QStringLiteral("## "));
        const QStringList freshAnswers = fresh.output.split(QStringLiteral("## "));
        QCOMPARE(upgradedAnswers.size(), int(std::size(kProcedureCalls)) + 1);
        for (int i = 0; i < upgradedAnswers.size(); ++i)
            QCOMPARE(upgradedAnswers.at(i), freshAnswers.value(i));
    }

    // Depends on the procedure calls made earlier on this database: the fixture's three movements
    // and the one bp_SetCompanyCash made there come first, so the movement made here gets number
    // 5. Run without that slot, the number would be another.
    void theConsoleWorksOnTheUpgradedDatabase()
    {
        ConnectionSettings settings = TestDatabase::Instance().Settings();
        settings.database = m_strUpgraded;
        CDatabaseSession session;
        session.SetConnectionSettings(settings);
        QVERIFY(session.ConnectDatabase());
        QCOMPARE(session.LogIn(QStringLiteral("kim"), QStringLiteral("first1234")), 1);
        {
            // The block ends the statement before the session makes its next call. Its columns are
            // counted from 1, so Text(2) reads the one bound as text.
            CStatement statement(session);
            statement.BindColumns({ColumnType::Long, ColumnType::Text});
            QVERIFY(SQL_SUCCEEDED(
                session.ExecuteProcedure(statement, ProcedureCall("bp_InitCategory"))));
            QStringList names;
            while (statement.Fetch())
                names << statement.Text(2);
            QCOMPARE(names, (QStringList{QStringLiteral("치킨"), QStringLiteral("피자"),
                                         QStringLiteral("중식")}));
        }
        // The movement's number: after the fixture's three and the fresh
        // database's none, the sequence went on from where it was.
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall(
                     "bp_SetCompanyCash", {1, 5000, QStringLiteral("업그레이드 후 충전")})),
                 5);
        QVERIFY(!session.LastCallFailed());
        // The shop's balance must equal the sum of its movements. The query runs in a psql session
        // of its own, so it sees the new movement only if the console's call was committed.
        QCOMPARE(
            Query(m_strUpgraded, QStringLiteral("SELECT cash_balance = (SELECT sum(amount) FROM "
                                                "cash_movements WHERE shop_code = 1) FROM shops "
                                                "WHERE shop_code = 1")),
            QStringLiteral("t"));
    }

    // A procedure and a table a later upgrade brings: the procedure is the
    // consoles' to run, the table none of their business.
    void anUpgradeOpensItsNewProceduresAndNothingElse()
    {
        const QString database = ExtraDatabase(QStringLiteral("_later"));
        QVERIFY(!database.isEmpty());
        QTemporaryDir copy;
        QVERIFY(CopyFiles(copy.path()));
        const QString files = copy.filePath(QStringLiteral("postgresql"));
        QFile next(files + QStringLiteral("/migrations/%1_later.sql")
                               .arg(MigrationCount() + 1, 4, 10, QLatin1Char('0')));
        QVERIFY(next.open(QIODevice::WriteOnly));
        next.write("CREATE TABLE later (a integer);\n"
                   "CREATE FUNCTION later_helper() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n");
        next.close();
        QFile procedures(files + QStringLiteral("/procedures/080_later.sql"));
        QVERIFY(procedures.open(QIODevice::WriteOnly));
        procedures.write("CREATE OR REPLACE FUNCTION bp_Later() RETURNS integer "
                         "LANGUAGE sql AS 'SELECT count(*)::integer FROM later';\n");
        procedures.close();
        const ToolRun run = Command({QStringLiteral("upgrade"), database}, files);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(Query(database,
                       QStringLiteral("SELECT has_function_privilege('tolvane', 'bp_later()', "
                                      "'EXECUTE'), has_function_privilege('tolvane', "
                                      "'later_helper()', 'EXECUTE'), has_table_privilege("
                                      "'tolvane', 'later', 'SELECT, INSERT, UPDATE, DELETE')")),
                 QStringLiteral("t|f|f"));
        const ToolRun called = Run(QStringLiteral("psql"),
                                   {QStringLiteral("-XqtA"), QStringLiteral("-U"), kWorkstationRole,
                                    QStringLiteral("-d"), database, QStringLiteral("-c"),
                                    QStringLiteral("SELECT bp_Later()")});
        QCOMPARE(called.output.trimmed(), QStringLiteral("0"));
    }

    void refusesWhatItCannotUpgradeAndLeavesTheDatabaseAsItWas_data()
    {
        // "what" picks the branch that prepares the case and ends the database's name; "message"
        // is a part of the output the refusal must contain. A value without a branch of its own
        // ends up as the demo case.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("tables without a record of migrations") << "unrecorded"
                                                               << "no record of migrations";
        QTest::newRow("an applied migration changed since") << "changed"
                                                            << "was changed after";
        QTest::newRow("a database newer than the command") << "newer"
                                                           << "newer than this command";
        QTest::newRow("a migration that fails half-way") << "failing"
                                                         << "ERROR";
        QTest::newRow("demo data into a database in use") << "demo"
                                                          << "only into an empty database";
    }

    void refusesWhatItCannotUpgradeAndLeavesTheDatabaseAsItWas()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        const QString database = ExtraDatabase(QStringLiteral("_") + what);
        QVERIFY(!database.isEmpty());
        // The rows matter to the cases: they make the database one in use for the demo data, and
        // they are what the failing migration's constraint trips over.
        QVERIFY(LoadRows(database));
        QTemporaryDir copy;
        QVERIFY(CopyFiles(copy.path()));
        const QString files = copy.filePath(QStringLiteral("postgresql"));
        QStringList arguments{QStringLiteral("upgrade"), database};

        if (what == QLatin1String("unrecorded")) {
            QCOMPARE(Query(database, QStringLiteral("DROP TABLE schema_migrations")), QString());
        } else if (what == QLatin1String("changed")) {
            // The database has already recorded this migration, so the longer file no longer
            // agrees with what was applied.
            QFile first(files + QStringLiteral("/migrations/0001_first_release.sql"));
            QVERIFY(first.open(QIODevice::Append));
            first.write("\nCREATE TABLE afterthought (id integer);\n");
        } else if (what == QLatin1String("newer")) {
            // 999 lies above the version of every file the command has, as if a later release had
            // upgraded the database.
            QCOMPARE(Query(database, QStringLiteral("INSERT INTO schema_migrations (version, name, "
                                                    "checksum) VALUES (999, '0999_later', '')")),
                     QString());
        } else if (what == QLatin1String("failing")) {
            // Its first statement works, its second fails: nothing of it
            // stays, and the procedures are not loaded again either.
            QFile next(files + QStringLiteral("/migrations/%1_half_way.sql")
                                   .arg(MigrationCount() + 1, 4, 10, QLatin1Char('0')));
            QVERIFY(next.open(QIODevice::WriteOnly));
            // The update sets each row to 1 and the constraint demands 2, so adding it fails on
            // the existing rows. On an empty table it would succeed. If the earlier statements
            // were not rolled back, the column would show up in the schema compared below.
            next.write("ALTER TABLE shops ADD COLUMN half_way integer;\n"
                       "UPDATE shops SET half_way = 1;\n"
                       "ALTER TABLE shops ADD CONSTRAINT impossible CHECK (half_way = 2);\n");
            next.close();
            QFile procedures(files + QStringLiteral("/procedures/010_core.sql"));
            // Should the procedures be loaded in spite of the failure, this extra function would
            // appear in the schema dump.
            QVERIFY(procedures.open(QIODevice::Append));
            procedures.write("\nCREATE FUNCTION bp_Afterthought() RETURNS integer "
                             "LANGUAGE sql AS 'SELECT 1';\n");
        } else {
            // Put in front of the database's name, giving "upgrade --demo name".
            arguments.insert(1, QStringLiteral("--demo"));
        }

        // Taken after the case was prepared and before the command runs, so the comparison starts
        // from the altered database and not from the one first made. The record of migrations is
        // included here where it still exists.
        const QMap<QString, QString> columns = Columns(database);
        const QMap<QString, QString> digests = Digests(database, columns);
        const QString schema = SchemaDump(database);

        const ToolRun refused = Command(arguments, files);
        QVERIFY2(refused.exitCode != 0, qPrintable(refused.output));
        QVERIFY2(refused.output.contains(message), qPrintable(refused.output));
        // The dump would show an added table, column or function, the digests a changed, added or
        // lost row, so together they cover both halves of "as it was".
        QCOMPARE(SchemaDump(database), schema);
        QCOMPARE(Digests(database, columns), digests);
    }

    void twoUpgradesAtOnceApplyEachMigrationOnce()
    {
        const QString name = TestDatabase::Instance().Name() + QStringLiteral("_together");
        m_extraDatabases << name;
        // Starts from the first release, so there are migrations for the two commands to compete
        // over.
        ToolRun run = Command({QStringLiteral("create"), QStringLiteral("--owner"), kOwnerRole,
                               QStringLiteral("--consoles"), kConsolesRole, QStringLiteral("--to"),
                               QStringLiteral("1"), name});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(LoadRows(name));

        QProcess first, second;
        // Both are started before either is waited for; Run() would wait for the first to end and
        // so never let them overlap.
        for (QProcess* process : {&first, &second}) {
            process->setProcessEnvironment(
                PgClientEnvironment(m_strSocket, QStringLiteral("postgres")));
            process->setProcessChannelMode(QProcess::MergedChannels);
            process->start(ProjectPath(QStringLiteral("database/tolvane-db")),
                           {QStringLiteral("upgrade"), name});
        }
        // One did the work; the other, waiting or later, says it found it
        // done.
        QStringList told;
        // Only the last line is kept, as that is where the command sums up what it did. Both must
        // succeed: the one that comes second is not allowed to fail.
        for (QProcess* process : {&first, &second}) {
            QVERIFY(process->waitForFinished(120000));
            const QString output = QString::fromUtf8(process->readAll());
            QVERIFY2(process->exitCode() == 0, qPrintable(output));
            told << output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();
        }
        // Either process may win, so the order is made fixed: after the same name "is at" sorts
        // before "upgraded".
        told.sort();
        QCOMPARE(told, (QStringList{QStringLiteral("Database %1 is at migration %2; procedures "
                                                   "loaded again.")
                                        .arg(name)
                                        .arg(MigrationCount()),
                                    QStringLiteral("Database %1 upgraded from migration 1 to %2.")
                                        .arg(name)
                                        .arg(MigrationCount())}));
        // No version occurs twice, and the highest one is that of the newest migration.
        QCOMPARE(Query(name, QStringLiteral("SELECT count(*) = count(DISTINCT version) AND "
                                            "max(version) = %1 FROM schema_migrations")
                                 .arg(MigrationCount())),
                 QStringLiteral("t"));
        // Totals worked out twice from the same calls would differ from the fresh database's.
        // Digests() takes any select list, so "*" stands for all columns here.
        const QMap<QString, QString> totals{{QStringLiteral("call_totals"), QStringLiteral("*")}};
        QCOMPARE(Digests(name, totals), Digests(m_strFresh, totals));
    }
};

// Needs no display, as the tests use no windows. The class is declared in a source file, so its
// generated moc code has to be included below.
QTEST_GUILESS_MAIN(TestDatabaseUpgrade)
#include "tst_databaseupgrade.moc"
