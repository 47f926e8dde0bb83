// What a workstation's login can do, logged in or not: nothing answered and
// nothing locked before an operator is proven; rights by task; identifiers
// locked by failed logins, known or not; logins that end; no workstation
// that can reach another's work; and every grant and lock recorded.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

const QString kLogin = QStringLiteral("SELECT bp_Login('demo', 'demo1234');\n");
// A second workstation's login, and one made by the database command.
const QString kOtherWorkstation = QStringLiteral("tolvane_ws_access_b");
const QString kLimitedWorkstation = QStringLiteral("tolvane_ws_access_c");

QString Owner(const QString& sql)
{
    return QueryRowsOrError(sql);
}

QString AsSuperuser(const QString& sql)
{
    return QueryRowsOrError(sql, QStringLiteral("postgres"));
}

QString Name()
{
    return TestDatabase::Instance().Name();
}

} // namespace

class TestOperatorAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(Owner(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        // The limits as a service has them.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM console_settings WHERE key IN ('logins_per_operator', "
                           "'workstation_failures_per_minute')")));
        AsSuperuser(QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2; "
                                   "CREATE ROLE %1 LOGIN IN ROLE %3")
                        .arg(kOtherWorkstation, kLimitedWorkstation, kConsolesRole));
    }

    void cleanupTestCase()
    {
        AsSuperuser(QStringLiteral("DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2")
                        .arg(kOtherWorkstation, kLimitedWorkstation));
    }

    // Every procedure but the few a start and a login need begins with the
    // gate, before it reads or locks anything; and called with no operator
    // each is refused with 42501 and its Korean reason.
    void nothingAnswersBeforeALogin()
    {
        const QString open =
            QStringLiteral("'bp_getversion', 'bp_login', 'bp_resumelogin', 'bp_changepassword', "
                           "'bp_touchlogin', 'bp_getlogininfo', 'bp_issuelogintoken', 'bp_logout', "
                           "'bp_endabandonedcall'");
        const QString procedures = Owner(
            QStringLiteral(
                "SELECT p.proname, p.oid::regprocedure, "
                "coalesce((SELECT string_agg(CASE WHEN t IN ('integer'::regtype, "
                "'bigint'::regtype) THEN '1' "
                "ELSE '''2026-01-01''' END, ', ') FROM unnest(p.proargtypes::regtype[]) t), ''), "
                "substring(p.prosrc FROM position('BEGIN' IN p.prosrc) + 5) ~ "
                "'^\\s*PERFORM console_require\\(' OR p.prosrc ~ '^\\s*SELECT console_require\\(' "
                "FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace "
                "AND p.proname LIKE 'bp\\_%' AND p.proname NOT IN (%1) ORDER BY 1")
                .arg(open));
        QString calls;
        int count = 0;
        for (const QString& line : procedures.split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('|'));
            QCOMPARE(f.size(), 4);
            QVERIFY2(f.at(3) == QLatin1String("t"), qPrintable(f.at(1) + " has no gate first"));
            calls += QStringLiteral("SELECT * FROM %1(%2);\n").arg(f.at(0), f.at(2));
            ++count;
        }
        QVERIFY(count > 30);
        const QString output = OtherClient::RunEach(
            calls + QStringLiteral("SELECT bp_Login('somebody', 'wrong');\n") + calls);
        QCOMPARE(output.count(QStringLiteral("ERROR:  로그인한 운영자가 없습니다.")), 2 * count);
    }

    // Rights by task: an operator added by the database command reads shops
    // and nothing of customers, credits nothing and deletes nothing until
    // granted; a revoke holds at the open connection's next call; every
    // grant and revoke is recorded.
    void rightsAreCheckedByTask()
    {
        CommandRun run =
            RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("add"), Name(),
                                QStringLiteral("lee"), QStringLiteral("이 운영자")},
                               "Lee-pass1\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString login = QStringLiteral("SELECT bp_Login('lee', 'Lee-pass1');\n");
        const QString work = QStringLiteral("SELECT count(*) > 0 FROM bp_SelectShopData(0);\n"
                                            "SELECT count(*) FROM bp_SelectCustomer();\n"
                                            "SELECT bp_SetCompanyCash(1, 2000000000, 'mine');\n"
                                            "SELECT bp_DelShop(1);\n");
        QString output = OtherClient::RunEach(login + work);
        QVERIFY2(output.startsWith(QLatin1String("1\nt\n")), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("권한이 없습니다: 고객 정보")));
        QVERIFY(output.contains(QStringLiteral("권한이 없습니다: 충전금·적립금 지급")));
        QVERIFY(output.contains(QStringLiteral("권한이 없습니다: 삭제")));
        QCOMPARE(Owner(QStringLiteral("SELECT count(*) FROM shops WHERE deleted_at IS NULL "
                                      "AND shop_code = 1")),
                 QStringLiteral("1"));

        const QString mark = Owner(QStringLiteral("SELECT max(change_code) FROM change_history"));
        run = RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("grant"), Name(),
                                  QStringLiteral("lee"), QStringLiteral("customers"),
                                  QStringLiteral("money")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        output = OtherClient::RunEach(
            login + QStringLiteral("SELECT count(*) > 0 FROM bp_SelectCustomer();\n"
                                   "SELECT bp_SetCompanyCash(1, 1000, 'granted') > 0;\n"
                                   "SELECT * FROM bp_GetLoginInfo();\n"));
        QCOMPARE(output, QStringLiteral("1\nt\nt\nlee|이 운영자|customers,money|30"));
        run = RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("revoke"), Name(),
                                  QStringLiteral("lee"), QStringLiteral("money")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(Owner(QStringLiteral("SELECT row_key, action, operator_id IS NULL, "
                                      "coalesce(before_values ->> 'right_code', ''), "
                                      "coalesce(after_values ->> 'right_code', '') "
                                      "FROM change_history WHERE change_code > %1 "
                                      "AND table_name = 'operator_rights' ORDER BY change_code")
                           .arg(mark)),
                 QStringLiteral("lee|insert|t||customers\nlee|insert|t||money\n"
                                "lee|delete|t|money|"));
        run = RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("list"), Name()});
        QVERIFY2(run.output.contains(
                     QRegularExpression(QStringLiteral("\\nlee +이 운영자 +customers "))),
                 qPrintable(run.output));
        run = RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("grant"), Name(),
                                  QStringLiteral("lee"), QStringLiteral("everything")});
        QVERIFY2(run.exitCode != 0 && run.output.contains(QLatin1String("no such right")),
                 qPrintable(run.output));
    }

    void passwordsFollowTheRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("8 of three kinds") << "abc123!x" << true;
        QTest::newRow("10 of two kinds") << "abcdef1234" << true;
        QTest::newRow("8 of two kinds") << "abcd1234" << false;
        QTest::newRow("9 of one kind") << "abcdefghi" << false;
        QTest::newRow("7 of three kinds") << "ab12!xy" << false;
        QTest::newRow("the identifier") << "Park2027!!" << false;
    }

    void passwordsFollowTheRule()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        Owner(QStringLiteral("DELETE FROM operator_rights WHERE operator_id = 'park2027!!'; "
                             "DELETE FROM operators WHERE operator_id = 'park2027!!'"));
        const CommandRun run =
            RunDatabaseCommand({QStringLiteral("operator"), QStringLiteral("add"), Name(),
                                QStringLiteral("park2027!!")},
                               password.toUtf8() + '\n');
        QVERIFY2((run.exitCode == 0) == accepted, qPrintable(run.output));
    }

    // Five failures in a row lock an identifier, whether an operator has it
    // or not; the right password is refused meanwhile; an administrator's
    // unlock ends it. Failures, the lock and the unlock are recorded.
    void failedLoginsLockAnIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::newRow("known") << "demo"
                               << "demo1234";
        QTest::newRow("unknown") << "nobody"
                                 << "demo1234";
    }

    void failedLoginsLockAnIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        const bool known = identifier == QLatin1String("demo");
        const QString mark = Owner(QStringLiteral("SELECT max(change_code) FROM change_history"));
        const QString attempt = QStringLiteral("SELECT bp_Login('%1', '%2');\n").arg(identifier);
        QString script;
        for (int i = 0; i < 5; ++i)
            script += attempt.arg(QStringLiteral("wrong"));
        script += attempt.arg(password);
        QCOMPARE(OtherClient::RunEach(script), QStringLiteral("0\n0\n0\n0\n-1\n-1"));

        const CommandRun run = RunDatabaseCommand(
            {QStringLiteral("operator"), QStringLiteral("unlock"), Name(), identifier});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(OtherClient::RunEach(attempt.arg(password)),
                 known ? QStringLiteral("1") : QStringLiteral("0"));
        const QString records =
            Owner(QStringLiteral("SELECT action, after_values ? 'locked_until' AND "
                                 "after_values ->> 'locked_until' IS NOT NULL, database_user "
                                 "FROM change_history WHERE change_code > %1 "
                                 "AND table_name = 'login_failures' AND row_key = '%2' "
                                 "ORDER BY change_code")
                      .arg(mark, identifier));
        const QStringList lines = records.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 6, qPrintable(records));
        QCOMPARE(lines.at(4), QStringLiteral("update|t|tolvane"));
        QCOMPARE(lines.at(5), QStringLiteral("update|f|postgres"));
    }

    // A workstation that keeps failing waits about a second an attempt.
    void aFailingWorkstationIsSlowed()
    {
        Owner(QStringLiteral("INSERT INTO console_settings VALUES "
                             "('workstation_failures_per_minute', '3')"));
        const auto restore = qScopeGuard([] {
            Owner(QStringLiteral("DELETE FROM console_settings "
                                 "WHERE key = 'workstation_failures_per_minute'; "
                                 "DELETE FROM workstation_login_failures"));
        });
        QString script;
        for (int i = 0; i < 3; ++i)
            script += QStringLiteral("SELECT bp_Login('spray%1', 'x');\n").arg(i);
        OtherClient::RunEach(script);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(OtherClient::RunEach(QStringLiteral("SELECT bp_Login('spray9', 'x');\n")),
                 QStringLiteral("0"));
        QVERIFY(timer.elapsed() >= 1000);
        // Another workstation is not slowed for it.
        timer.restart();
        OtherClient::RunEach(QStringLiteral("SELECT bp_Login('spray9', 'x');\n"),
                             kOtherWorkstation);
        QVERIFY(timer.elapsed() < 1000);
    }

    // A login ends with its session, and whatever ends it is told at the
    // next call: its age, a time without calls, a new password, a disable,
    // the same operator logged in elsewhere.
    void loginsEnd_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("told");
        QTest::newRow("too old") << "UPDATE console_logins SET login_started_at = now() - "
                                    "interval '13 hours' WHERE operator_id = 'demo'"
                                 << "로그인한 지 오래되어";
        QTest::newRow("idle") << "UPDATE console_logins SET last_action_at = now() - "
                                 "interval '31 minutes' WHERE operator_id = 'demo'"
                              << "사용하지 않은 시간이 길어";
        QTest::newRow("new password")
            << "UPDATE operators SET password_hash = crypt('demo1234', gen_salt('bf', 4)) "
               "WHERE operator_id = 'demo'"
            << "비밀번호가 바뀌었거나";
        QTest::newRow("disabled")
            << "UPDATE operators SET disabled_at = now() WHERE operator_id = 'demo'; "
               "UPDATE operators SET disabled_at = NULL WHERE operator_id = 'demo'"
            << "사용이 중지되어";
        QTest::newRow("elsewhere") << ""
                                   << "다른 곳에서 같은 아이디로 로그인하여";
    }

    void loginsEnd()
    {
        QFETCH(QString, end);
        QFETCH(QString, told);
        CDatabaseSession session;
        QVERIFY(ConnectTestSession(session));
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_TouchLogin"))), 1);
        const QString token = Owner(QStringLiteral("SELECT count(*) FROM console_login_tokens "
                                                   "WHERE operator_id = 'demo'"));
        QCOMPARE(token, QStringLiteral("1"));
        if (end.isEmpty())
            QCOMPARE(OtherClient::RunEach(kLogin), QStringLiteral("1"));
        else
            QVERIFY(TestDatabase::Instance().Exec(end));
        QCOMPARE(session.ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_TouchLogin"))), 0);
        QStringList notices;
        CDatabaseSession::SetDiagnosticsHandler(
            [&notices](const QString& text, CDatabaseSession::Notice) { notices << text; });
        const auto restore = qScopeGuard([] { CDatabaseSession::SetDiagnosticsHandler({}); });
        CStatement statement(session);
        session.ExecuteProcedure(statement,
                                 ProcedureCall(QStringLiteral("bp_SelectShopData"), {0}));
        QVERIFY2(notices.join(QLatin1Char('\n')).contains(told), qPrintable(notices.join('\n')));
    }

    // A token binds one connection of the workstation it was issued to, from
    // its address, as the login it continues; anywhere else it binds no one.
    void aTokenBelongsToItsWorkstation()
    {
        const QString token =
            OtherClient::RunEach(kLogin + QStringLiteral("SELECT * FROM bp_IssueLoginToken();\n"))
                .section(QLatin1Char('\n'), 1);
        QCOMPARE(token.size(), 64);
        const QString resume = QStringLiteral("SELECT bp_ResumeLogin('%1');\n").arg(token);
        QCOMPARE(OtherClient::RunEach(resume, kOtherWorkstation), QStringLiteral("0"));
        QCOMPARE(OtherClient::RunEach(resume), QStringLiteral("1"));
        // Its lifetime ends with the first login's maximum age.
        QCOMPARE(Owner(QStringLiteral("SELECT bool_and(expires_at <= login_started_at + "
                                      "interval '12 hours') FROM console_login_tokens")),
                 QStringLiteral("t"));
        // A secret set by the connection binds no one.
        const QString forged =
            OtherClient::RunEach(QStringLiteral("SELECT set_config('tolvane.login', '%1', false);\n"
                                                "SELECT count(*) FROM bp_SelectCustomer();\n")
                                     .arg(QString(64, QLatin1Char('0'))));
        QVERIFY2(forged.contains(QStringLiteral("로그인한 운영자가 없습니다.")),
                 qPrintable(forged));
    }

    // What one workstation's login may do to itself reaches no other, it
    // cannot end or lock another's work, and it holds a few connections at
    // most.
    void oneWorkstationCannotHarmAnother()
    {
        const QString own = OtherClient::RunEach(
            QStringLiteral("ALTER ROLE CURRENT_USER SET default_transaction_read_only = on;\n"
                           "ALTER ROLE CURRENT_USER SET statement_timeout = '5ms';\n"),
            kOtherWorkstation);
        QVERIFY2(!own.contains(QLatin1String("ERROR")), qPrintable(own));
        QCOMPARE(OtherClient::RunEach(kLogin + QStringLiteral("SELECT bp_SetCompanyCash(1, 1, "
                                                              "'still works') > 0;\n")),
                 QStringLiteral("1\nt"));
        AsSuperuser(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(kOtherWorkstation));

        OtherClient holder;
        holder.Start(QStringLiteral("SELECT pg_sleep(30)"));
        QVERIFY(WaitUntilInDatabase(
            QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = 'tolvane' "
                           "AND query LIKE 'SELECT pg_sleep%')")));
        const QString attempts = OtherClient::RunEach(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE usename = 'tolvane';\n"
                           "SELECT pg_cancel_backend(pid) FROM pg_stat_activity "
                           "WHERE usename = 'tolvane';\n"
                           "SELECT pg_advisory_lock(1);\n"
                           "SELECT lo_from_bytea(0, 'x');\n"
                           "SELECT crypt('x', gen_salt('bf', 31));\n"
                           "SELECT set_config('temp_file_limit', '-1', false);\n"),
            kOtherWorkstation);
        QCOMPARE(attempts.count(QLatin1String("ERROR:")), 6);
        QCOMPARE(
            AsSuperuser(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                       "usename = 'tolvane' AND query LIKE 'SELECT pg_sleep%'")),
            QStringLiteral("1"));
        AsSuperuser(QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_stat_activity "
                                   "WHERE usename = 'tolvane' AND query LIKE 'SELECT pg_sleep%'"));
        holder.Output();

        // A workstation made by the database command: its own password, at
        // most the connections it was given.
        AsSuperuser(QStringLiteral("DROP ROLE IF EXISTS %1").arg(kLimitedWorkstation));
        CommandRun run = RunDatabaseCommand({QStringLiteral("workstation"), QStringLiteral("add"),
                                             QStringLiteral("--connections"), QStringLiteral("1"),
                                             Name(), kLimitedWorkstation});
        QVERIFY2(run.exitCode == 0 && run.output.contains(QRegularExpression(
                                          QStringLiteral("\\npassword=\"[A-Za-z0-9]{32}\"\\n"))),
                 qPrintable(run.output));
        QCOMPARE(AsSuperuser(QStringLiteral("SELECT rolconnlimit, rolpassword LIKE "
                                            "'SCRAM-SHA-256$%' FROM pg_authid WHERE rolname = '%1'")
                                 .arg(kLimitedWorkstation)),
                 QStringLiteral("1|t"));
        OtherClient first(kLimitedWorkstation);
        first.Start(QStringLiteral("SELECT pg_sleep(30)"));
        QVERIFY(WaitUntilInDatabase(
            QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE usename = '%1')")
                .arg(kLimitedWorkstation)));
        QVERIFY(OtherClient::RunEach(QStringLiteral("SELECT 1;\n"), kLimitedWorkstation)
                    .contains(QLatin1String("too many connections")));
        run = RunDatabaseCommand(
            {QStringLiteral("workstation"), QStringLiteral("remove"), Name(), kLimitedWorkstation});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        first.Output();
        QCOMPARE(AsSuperuser(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'")
                                 .arg(kLimitedWorkstation)),
                 QStringLiteral("0"));
    }

    // Texts beyond their purpose, amounts of nothing and picture names the
    // console does not make are refused; short search keys find no one.
    void inputIsBounded_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("answer");
        QTest::newRow("memo of 50 MB") << "SELECT bp_SetCompanyCash(1, 1000, repeat('x', 50000000))"
                                       << "메모은(는) 500자까지";
        QTest::newRow("credit of 0") << "SELECT bp_SetCustomerCash(10001, 0, '')"
                                     << "0";
        QTest::newRow("picture outside") << "SELECT bp_SetMenuUrl((SELECT min(menu_code) FROM "
                                            "bp_SelectMenu(1)), '../../../evil.svg')"
                                         << "0";
        QTest::newRow("picture of another item")
            << "SELECT bp_SetMenuUrl((SELECT min(menu_code) FROM bp_SelectMenu(1)), "
               "'Menu_1_999999.jpg')"
            << "0";
        QTest::newRow("shop looked up by a name of 1,000")
            << "SELECT bp_UpdateShopUrl(0, repeat('x', 1000), '', '0212345678', '', 0, 0, 0, 0, 0, "
               "0, '', '', '', '', 0, 0)"
            << "상호은(는) 100자까지";
        QTest::newRow("one digit") << "SELECT count(*) FROM bp_FindCustomer(0, '0')"
                                   << "0";
        QTest::newRow("one letter") << "SELECT count(*) FROM bp_FindCustomer(1, '김')"
                                    << "0";
        QTest::newRow("search key of 10,000")
            << "SELECT count(*) FROM bp_FindCustomer(1, repeat('김', 10000))"
            << "0";
        QTest::newRow("token of 100,000") << "SELECT bp_ResumeLogin(repeat('a', 100000))"
                                          << "0";
        QTest::newRow("records' operator of 1,000")
            << "SELECT count(*) FROM bp_SelectAccessLog('', '', repeat('x', 1000), '', 0, 10)"
            << "운영자은(는) 64자까지";
    }

    void inputIsBounded()
    {
        QFETCH(QString, call);
        QFETCH(QString, answer);
        const QString output = OtherClient::RunEach(kLogin + call + QStringLiteral(";\n"));
        QVERIFY2(output.section(QLatin1Char('\n'), 1).contains(answer), qPrintable(output));
    }

    // The console's own picture name is still recorded.
    void theConsolesPictureNameIsRecorded()
    {
        const QString output = OtherClient::RunEach(
            kLogin + QStringLiteral("SELECT bp_SetMenuUrl(m.menu_code, format('Menu_%s_%s.jpg', "
                                    "1, m.menu_code)) FROM (SELECT min(menu_code) AS menu_code "
                                    "FROM bp_SelectMenu(1)) m;\n"));
        QCOMPARE(output, QStringLiteral("1\n1"));
    }
};

QTEST_GUILESS_MAIN(TestOperatorAccess)
#include "tst_operatoraccess.moc"
