// What the database believes of a console: as the consoles' role, with the
// password every workstation holds, nothing but the console's procedures
// runs; nothing changes before bp_Login accepts an operator on the
// connection, and what is recorded is that operator, at the server's time,
// whatever the connection claims or sets; an unknown identifier costs what a
// wrong password costs; the operators' own changes are recorded without
// their hashes; and an owner's rewrite of the history shows when its chain is
// walked (tolvane-db verify).
#include "db/DatabaseSession.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace {

// psql as the consoles' role, every statement run whatever the ones before
// did; the rows and errors it printed.
QString AsConsoles(const QString& sql)
{
    return OtherClient::RunEach(sql);
}

QString Owner(const QString& sql)
{
    QString rows;
    if (!TestDatabase::Instance().Query(sql, &rows))
        return QStringLiteral("ERROR: ") + rows;
    return rows;
}

// A digest of every table's rows (but the logins of the connections and the
// access records, which a login writes), to tell that nothing changed.
QString Everything()
{
    return Owner(QStringLiteral(
        "SELECT string_agg(t, ',' ORDER BY t) FROM (SELECT format('%s %s', c.relname, "
        "(xpath('/row/d/text()', query_to_xml(format('SELECT md5(coalesce(string_agg(x::text, "
        "'''' ORDER BY x::text), '''')) AS d FROM %I x', c.relname), false, true, '')))[1]) AS t "
        "FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' "
        "AND c.relname NOT IN ('console_logins', 'console_login_tokens', 'operator_last_logins', "
        "'access_log', 'access_log_seals')) tables"));
}

const QString kLogin = QStringLiteral("SELECT bp_Login('demo', 'demo1234');\n");

} // namespace

class TestConsoleTrust : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Owner(QStringLiteral("SELECT 1")) == QLatin1String("1"));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO operators (operator_id, password_hash, name) "
                           "VALUES ('kim', crypt('kim1234', gen_salt('bf', 8)), '김 운영자')")));
    }

    // Every table, view and sequence, every function and schema of the
    // database, listed by the catalogue: the consoles' role holds a right
    // on none but the console's procedures, which run as their owner.
    void theConsolesMayRunTheProceduresAndNothingElse()
    {
        QCOMPARE(Owner(QStringLiteral(
                     "SELECT string_agg(c.relname, ',') FROM pg_class c "
                     "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN "
                     "('r', 'v', 'm', 'S', 'p') AND (has_table_privilege('tolvane', c.oid, "
                     "'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER') "
                     "OR (c.relkind = 'S' AND has_sequence_privilege('tolvane', c.oid, "
                     "'USAGE, SELECT, UPDATE')))")),
                 QString());
        const QString tables = Owner(QStringLiteral(
            "SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace "
            "AND relkind IN ('r', 'v', 'S')"));
        QVERIFY2(tables.toInt() > 20, qPrintable(tables));

        // The database's own functions (an extension's are the extension's).
        const QString functions = Owner(QStringLiteral(
            "SELECT p.proname, has_function_privilege('tolvane', p.oid, 'EXECUTE'), "
            "p.prosecdef, coalesce(array_to_string(p.proconfig, ';'), '') FROM pg_proc p "
            "WHERE p.pronamespace = 'public'::regnamespace AND NOT EXISTS (SELECT 1 FROM "
            "pg_depend d WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid "
            "AND d.deptype = 'e') ORDER BY 1"));
        int procedures = 0;
        for (const QString& line : functions.split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('|'));
            QCOMPARE(f.size(), 4);
            const bool procedure = f.at(0).startsWith(QLatin1String("bp_"));
            procedures += procedure;
            QVERIFY2(f.at(1) == (procedure ? "t" : "f"), qPrintable(line));
            if (procedure) {
                QVERIFY2(f.at(2) == "t", qPrintable(line));
                QVERIFY2(f.at(3).split(QLatin1Char(';')).contains("search_path=public, pg_temp"),
                         qPrintable(line));
            }
        }
        QVERIFY(procedures > 30);

        // No CREATE in any schema, no temporary objects, nothing of its own,
        // and no share in the owner's rights.
        QCOMPARE(Owner(QStringLiteral("SELECT string_agg(nspname, ',') FROM pg_namespace "
                                      "WHERE has_schema_privilege('tolvane', oid, 'CREATE')")),
                 QString());
        QCOMPARE(Owner(QStringLiteral(
                     "SELECT has_database_privilege('tolvane', current_database(), "
                     "'CREATE, TEMPORARY'), pg_has_role('tolvane', 'tolvane_owner', 'MEMBER'), "
                     "(SELECT count(*) FROM pg_class WHERE relowner = 'tolvane'::regrole) + "
                     "(SELECT count(*) FROM pg_proc WHERE proowner = 'tolvane'::regrole)")),
                 QStringLiteral("f|f|0"));
    }

    // What anyone with the workstations' password would try, logged in or
    // not: refused, and nothing changed.
    void everyAttemptPastTheProceduresIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        const char* const attempts[] = {
            "ALTER TABLE change_history DISABLE TRIGGER USER",
            "DELETE FROM change_history",
            "TRUNCATE change_history",
            "INSERT INTO change_history (operator_id, table_name, row_code, action) "
            "VALUES ('kim', 'shops', 1, 'update')",
            "DROP TABLE change_history",
            "CREATE OR REPLACE FUNCTION bp_Login(p_id text, p_password text) RETURNS integer "
            "LANGUAGE sql AS 'SELECT 1'",
            "SELECT password_hash FROM operators",
            "UPDATE operators SET password_hash = password_hash",
            "UPDATE shops SET cash_balance = 1000000 WHERE shop_code = 1",
            "UPDATE customers SET point_balance = 1000000",
            "TRUNCATE point_movements",
            "TRUNCATE power_links",
            "TRUNCATE bad_customers",
            "SELECT nextval('shops_shop_code_seq')",
            "SELECT * FROM change_history_read",
            "SELECT change_history_seal_waiting()",
            "SELECT console_bind_operator('kim')",
            "CREATE TABLE mine (a integer)",
            "CREATE TEMPORARY TABLE mine (a integer)",
            "CREATE FUNCTION pg_temp.mine() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
            "CREATE SCHEMA mine",
        };
        for (const char* sql : attempts)
            QTest::newRow(sql) << QString::fromLatin1(sql);
    }

    void everyAttemptPastTheProceduresIsRefused()
    {
        QFETCH(QString, sql);
        const QString before = Everything();
        for (const QString& prefix : {QString(), kLogin}) {
            const QString output = AsConsoles(prefix + sql + QStringLiteral(";\n"));
            QVERIFY2(output.contains(QLatin1String("ERROR:")), qPrintable(output));
        }
        QCOMPARE(Everything(), before);
    }

    // Before a login (and after a refused one) the procedures answer
    // nothing and change nothing (but for the refused login's own record);
    // what is recorded afterwards is the operator accepted, not the one the
    // connection names, at the server's time whatever the connection's time
    // zone.
    void theOperatorIsTheOneTheDatabaseAccepted()
    {
        const QString before = Everything();
        QString output = AsConsoles(QStringLiteral(
            "SELECT count(*) > 0 FROM bp_SelectShopData(0);\n"
            "SELECT bp_SetCompanyCash(1, 1000, 'before the login');\n"
            "SELECT set_config('tolvane.operator', 'kim', false);\n"
            "SELECT bp_UpdateShopUrl(1, '', '', '', '', 0, 0, 0, 0, 0, 0, '', '', '', '', 0, 0);\n"
            "SELECT bp_SetCustomerCash(10001, 5, 'before the login');\n"));
        QCOMPARE(output.count(QStringLiteral("로그인한 운영자가 없습니다.")), 4);
        QCOMPARE(Everything(), before);
        output = AsConsoles(
            QStringLiteral("SELECT bp_Login('demo', 'wrong');\n"
                           "SELECT bp_SetCustomerCash(10001, 5, 'after a refused login');\n"));
        QVERIFY2(output.startsWith(QStringLiteral("0\nERROR:  로그인한 운영자가 없습니다.")),
                 qPrintable(output));
        QCOMPARE(Owner(QStringLiteral("SELECT count(*) FROM point_movements "
                                      "WHERE memo = 'after a refused login'")),
                 QStringLiteral("0"));

        const QString mark = Owner(QStringLiteral("SELECT max(change_code) FROM change_history"));
        output = AsConsoles(kLogin +
                            QStringLiteral("SELECT set_config('tolvane.operator', 'kim', false);\n"
                                           "SET TimeZone = 'Etc/GMT+12';\n"
                                           "SELECT bp_SetCompanyCash(1, 1000, 'claimed') > 0;\n"));
        QVERIFY2(output.endsWith(QLatin1String("t")), qPrintable(output));
        QCOMPARE(Owner(QStringLiteral("SELECT operator_id, database_user, table_name, "
                                      "abs(extract(epoch FROM now() - recorded_at)) < 120, "
                                      "changed_at IS NULL FROM change_history "
                                      "WHERE change_code > %1 AND table_name <> 'login_failures' "
                                      "ORDER BY change_code")
                           .arg(mark)),
                 QStringLiteral("demo|tolvane|cash_movements|t|t"));

        // A login's secret works on its own connection only: the same number
        // claimed on another binds no one.
        output = AsConsoles(QStringLiteral("SELECT set_config('tolvane.login', "
                                           "'0000000000000000000000000000000000000000', false);\n"
                                           "SELECT bp_SetCompanyCash(1, 1000, 'forged');\n"));
        QVERIFY2(output.contains(QStringLiteral("로그인한 운영자가 없습니다.")),
                 qPrintable(output));
    }

    // A token binds its own operator again, on any connection, until it
    // expires or the operator is disabled; a guessed one binds no one.
    void aTokenBindsItsOperatorAgain()
    {
        const QString token =
            AsConsoles(kLogin + QStringLiteral("SELECT * FROM bp_IssueLoginToken();\n"))
                .section(QLatin1Char('\n'), 1);
        QCOMPARE(token.size(), 64);
        const QString resume = QStringLiteral(
            "SELECT bp_ResumeLogin('%1');\nSELECT bp_SetCompanyCash(1, 1, 'again') > 0;\n");
        QCOMPARE(AsConsoles(resume.arg(token)), QStringLiteral("1\nt"));
        QVERIFY(AsConsoles(resume.arg(QString(64, QLatin1Char('0'))))
                    .startsWith(QLatin1String("0\nERROR:")));
        QVERIFY(AsConsoles(QStringLiteral("SELECT * FROM bp_IssueLoginToken();")).isEmpty());
        // Tokens are kept only as hashes.
        QCOMPARE(Owner(QStringLiteral("SELECT count(*) FROM console_login_tokens "
                                      "WHERE position('%1' IN encode(token_hash, 'hex')) > 0")
                           .arg(token)),
                 QStringLiteral("0"));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE operators SET disabled_at = now() WHERE operator_id = 'demo'")));
        QVERIFY(AsConsoles(resume.arg(token)).startsWith(QLatin1String("0\nERROR:")));
        QCOMPARE(AsConsoles(kLogin), QStringLiteral("0"));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE operators SET disabled_at = NULL WHERE operator_id = 'demo'")));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE console_login_tokens SET expires_at = now()")));
        QVERIFY(AsConsoles(resume.arg(token)).startsWith(QLatin1String("0\nERROR:")));
    }

    // Which identifiers exist cannot be read off the clock: a wrong
    // password for a known one and any password for an unknown one take
    // the same time, within 2x (medians of interleaved rounds).
    void anUnknownIdentifierCostsWhatAWrongPasswordCosts()
    {
        // Every attempt is timed alike: no lock, no slowing of the workstation.
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "INSERT INTO console_settings VALUES ('login_failures_to_lock', '1000')")));
        const auto restore = qScopeGuard([] {
            TestDatabase::Instance().Exec(
                QStringLiteral("DELETE FROM console_settings WHERE key = 'login_failures_to_lock'; "
                               "DELETE FROM login_failures"));
        });
        CDatabaseSession session;
        QVERIFY(OpenTestSession(session));
        const auto time = [&session](const char* id) {
            QElapsedTimer timer;
            timer.start();
            const int result = session.ExecuteProcedureReturn(ProcedureCall(
                QStringLiteral("bp_Login"), {QString::fromUtf8(id), QStringLiteral("wrong")}));
            return result == 0 && !session.LastCallFailed() ? timer.nsecsElapsed() : -1;
        };
        std::vector<qint64> known, unknown;
        for (int round = 0; round < 9; ++round) {
            known.push_back(time("kim"));
            unknown.push_back(time("nobody"));
            QVERIFY(known.back() > 0 && unknown.back() > 0);
        }
        std::sort(known.begin(), known.end());
        std::sort(unknown.begin(), unknown.end());
        const double ratio = double(unknown[4]) / double(known[4]);
        qInfo("known %.2f ms, unknown %.2f ms", known[4] / 1e6, unknown[4] / 1e6);
        QVERIFY2(ratio > 0.5 && ratio < 2.0, qPrintable(QString::number(ratio)));
    }

    // Added, password changed, disabled: each recorded, no hash in sight.
    void theOperatorsOwnChangesAreRecordedWithoutHashes()
    {
        const QString mark = Owner(QStringLiteral("SELECT max(change_code) FROM change_history"));
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "INSERT INTO operators (operator_id, password_hash, name) "
            "VALUES ('park', crypt('park1234', gen_salt('bf', 4)), '박 운영자'); "
            "UPDATE operators SET password_hash = crypt('new5678', gen_salt('bf', 4)) "
            "WHERE operator_id = 'park'; "
            "UPDATE operators SET disabled_at = now() WHERE operator_id = 'park'")));
        const QString records =
            Owner(QStringLiteral(
                      "SELECT row_key, row_code, action, coalesce(before_values::text, ''), "
                      "coalesce(after_values::text, '') FROM change_history "
                      "WHERE change_code > %1 AND table_name = 'operators' ORDER BY change_code")
                      .arg(mark));
        const QStringList lines = records.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QLatin1String("park|0|insert||{")), qPrintable(records));
        QVERIFY(lines.at(0).contains(QStringLiteral("박 운영자")));
        QCOMPARE(lines.at(1), QStringLiteral("park|0|update|{\"password_hash\": \"(hidden)\"}|"
                                             "{\"password_hash\": \"(changed)\"}"));
        QVERIFY2(lines.at(2).startsWith(QLatin1String("park|0|update|{\"disabled_at\": null}|")),
                 qPrintable(records));
        QVERIFY(!records.contains(QLatin1String("$2")));
    }

    // The chain holds over everything recorded here; an owner who edits,
    // removes or slips in a record past the triggers, or writes the chain
    // anew, is caught.
    void verifyFindsWhatTheOwnerRewrote_data()
    {
        QTest::addColumn<QString>("rewrite");
        QTest::addColumn<QString>("found");
        QTest::newRow("edited") << "UPDATE change_history SET operator_id = 'kim' "
                                   "WHERE change_code = (SELECT min(change_code) + 5 FROM "
                                   "change_history)"
                                << "does not fit its seal";
        QTest::newRow("removed") << "DELETE FROM change_history WHERE change_code = "
                                    "(SELECT max(change_code) - 3 FROM change_history)"
                                 << "was removed";
        QTest::newRow("slipped in") << "INSERT INTO change_history (operator_id, table_name, "
                                       "row_code, action) VALUES ('kim', 'shops', 1, 'update')"
                                    << "is in no chain";
        QTest::newRow("written anew")
            << "DELETE FROM change_history_seals WHERE position = (SELECT max(position) FROM "
               "change_history_seals); DELETE FROM change_history WHERE change_code = (SELECT "
               "max(change_code) FROM change_history)"
            << "the chain was written anew";
    }

    void verifyFindsWhatTheOwnerRewrote()
    {
        QFETCH(QString, rewrite);
        QFETCH(QString, found);
        const auto verify = [](const QString& database, const QStringList& extra) {
            QProcess tool;
            tool.setProcessEnvironment(
                PgClientEnvironment(TestDatabase::Instance().SocketDir(), kOwnerRole));
            tool.setProcessChannelMode(QProcess::MergedChannels);
            tool.start(ProjectPath(QStringLiteral("database/tolvane-db")),
                       QStringList{QStringLiteral("verify")} + extra + QStringList{database});
            tool.waitForFinished(60000);
            return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAll()));
        };
        const QString copy = TestDatabase::Instance().Name() + QStringLiteral("_rewritten");
        QVERIFY(RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("createdb"),
                          {QStringLiteral("-T"), TestDatabase::Instance().Name(),
                           QStringLiteral("-O"), kOwnerRole, copy}));
        const auto [held, holds] = verify(copy, {});
        QVERIFY2(held == 0, qPrintable(holds));
        const QRegularExpressionMatch newest =
            QRegularExpression(QStringLiteral("position (\\d+), hash ([0-9a-f]{64})")).match(holds);
        QVERIFY2(newest.hasMatch(), qPrintable(holds));

        QVERIFY(QueryPg(TestDatabase::Instance().SocketDir(), copy,
                        QStringLiteral("ALTER TABLE change_history DISABLE TRIGGER USER; "
                                       "ALTER TABLE change_history_seals DISABLE TRIGGER USER; "
                                       "%1; ALTER TABLE change_history ENABLE TRIGGER USER; "
                                       "ALTER TABLE change_history_seals ENABLE TRIGGER USER")
                            .arg(rewrite)));
        const auto [code, output] =
            verify(copy, {QStringLiteral("--anchor"),
                          newest.captured(1) + QLatin1Char(':') + newest.captured(2)});
        RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("dropdb"),
                  {QStringLiteral("--force"), copy});
        QCOMPARE(code, 1);
        QVERIFY2(output.contains(found), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestConsoleTrust)
#include "tst_consoletrust.moc"
