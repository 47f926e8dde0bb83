// The access records: every handling of customers' personal data leaves one
// record (account, time, address, workstation, task, whose data), logins
// and their failures and locks too; an export is recorded only with a
// reason; no console login can change or remove a record; verify finds an
// edited or removed one; the monthly report shows the month and is signed;
// an archive takes only records older than the retention, and the chain
// left still holds.
#include "db/DatabaseSession.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kLogin = QStringLiteral("SELECT bp_Login('demo', 'demo1234', 'desk-7');\n");

QString Owner(const QString& sql)
{
    return QueryRowsOrError(sql);
}

// The database command on `database` (named last, as its commands take it).
CommandRun DatabaseCommand(const QStringList& arguments, const QString& database = QString())
{
    return RunDatabaseCommand(database.isEmpty() ? arguments : arguments + QStringList{database});
}

QString Mark()
{
    return Owner(QStringLiteral("SELECT coalesce(max(access_code), 0) FROM access_log"));
}

// The records after `mark`: operator, address, workstation, task, subjects,
// count, and whether the time is the server's now.
QString RecordsAfter(const QString& mark)
{
    return Owner(QStringLiteral("SELECT operator_id, client_address, workstation, task, "
                                "coalesce(array_to_string(subjects, ','), '-'), subject_count, "
                                "abs(extract(epoch FROM now() - recorded_at)) < 120 "
                                "FROM access_log WHERE access_code > %1 ORDER BY access_code")
                     .arg(mark));
}

} // namespace

class TestAccessLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(Owner(QStringLiteral("SELECT 1")), QStringLiteral("1"));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM console_settings WHERE key = 'logins_per_operator'")));
    }

    // Each read or change of customers' data is one record, whose data it
    // was, after the login's own.
    void eachHandlingLeavesOneRecord_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("record");
        QTest::newRow("customer list") << "SELECT count(*) FROM bp_SelectCustomer()"
                                       << "demo|local|desk-7|조회|-|%1|t";
        QTest::newRow("one customer's calls")
            << "SELECT count(*) FROM bp_SelectCustomerCallList(10001)"
            << "demo|local|desk-7|조회|10001|1|t";
        QTest::newRow("one customer's points")
            << "SELECT count(*) FROM bp_SelectCustomerCashList(10001)"
            << "demo|local|desk-7|조회|10001|1|t";
        QTest::newRow("phone search") << "SELECT count(*) FROM bp_FindCustomer(0, '010-1')"
                                      << "demo|local|desk-7|조회|-|%1|t";
        QTest::newRow("bad-customer register") << "SELECT count(*) FROM bp_SelectBadCustomer(12)"
                                               << "demo|local|desk-7|조회|-|%1|t";
        QTest::newRow("a customer's history")
            << "SELECT count(*) FROM bp_SelectCustomerChangeHistory(10001, 10)"
            << "demo|local|desk-7|조회|10001|1|t";
        QTest::newRow("points credited") << "SELECT 1 FROM (SELECT bp_SetCustomerCash(10001, 5, "
                                            "'test')) x"
                                         << "demo|local|desk-7|변경|10001|1|t";
    }

    void eachHandlingLeavesOneRecord()
    {
        QFETCH(QString, call);
        QFETCH(QString, record);
        const QString mark = Mark();
        const QString output = OtherClient::RunEach(kLogin + call + QStringLiteral(";\n"));
        QVERIFY2(!output.contains(QLatin1String("ERROR")), qPrintable(output));
        const QString rows = output.section(QLatin1Char('\n'), 1);
        QCOMPARE(RecordsAfter(mark),
                 QStringLiteral("demo|local|desk-7|로그인|-|0|t\n") + record.arg(rows));
    }

    // A failed login is recorded under the identifier tried, the lock that
    // follows the fifth too.
    void failuresAndLocksAreRecorded()
    {
        const QString mark = Mark();
        QString script;
        for (int i = 0; i < 5; ++i)
            script += QStringLiteral("SELECT bp_Login('nobody', 'wrong', 'desk-9');\n");
        QCOMPARE(OtherClient::RunEach(script), QStringLiteral("0\n0\n0\n0\n-1"));
        QCOMPARE(
            Owner(QStringLiteral("SELECT string_agg(task, ',' ORDER BY access_code) "
                                 "FROM access_log WHERE access_code > %1 "
                                 "AND operator_id = 'nobody' AND workstation = 'desk-9'")
                      .arg(mark)),
            QStringLiteral("로그인 실패,로그인 실패,로그인 실패,로그인 실패,로그인 실패,잠금"));
        const CommandRun run =
            DatabaseCommand({QStringLiteral("operator"), QStringLiteral("unlock"),
                             TestDatabase::Instance().Name(), QStringLiteral("nobody")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }

    // An export is recorded before the file is written, with its reason;
    // without one nothing is recorded; without the export right it is
    // refused.
    void exportsAreRecordedWithTheirReason()
    {
        const QString mark = Mark();
        const QString output = OtherClient::RunEach(
            kLogin + QStringLiteral(
                         "SELECT bp_RecordExport('customers', 300, '고객명,휴대폰', 'c.xlsx', "
                         "'  ', 0);\n"
                         "SELECT bp_RecordExport('customers', 300, '고객명,휴대폰', 'c.xlsx', "
                         "'이벤트 안내 발송', 0) > 0;\n"
                         "SELECT bp_RecordExport('calls', 2, '전화', '', '고객 문의', 1) > 0;\n"));
        QCOMPARE(output, QStringLiteral("1\n0\nt\nt"));
        QCOMPARE(Owner(QStringLiteral("SELECT task, subject_count, detail, reason FROM access_log "
                                      "WHERE access_code > %1 AND task IN ('다운로드', '출력') "
                                      "ORDER BY access_code")
                           .arg(mark)),
                 QStringLiteral("다운로드|300|customers; 300 rows; columns: 고객명,휴대폰; "
                                "file: c.xlsx|이벤트 안내 발송\n"
                                "출력|2|calls; 2 rows; columns: 전화; copied|고객 문의"));
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "INSERT INTO operators (operator_id, password_hash) "
            "VALUES ('reader', crypt('Reader-pw1', gen_salt('bf', 4))) ON CONFLICT DO NOTHING")));
        QVERIFY(OtherClient::RunEach(
                    QStringLiteral("SELECT bp_Login('reader', 'Reader-pw1');\n"
                                   "SELECT bp_RecordExport('shops', 1, 'x', 'x', 'x', 0);\n"))
                    .contains(QStringLiteral("권한이 없습니다: 내보내기")));
    }

    // No console login writes, changes or removes a record, logged in or
    // not; the owner's triggers refuse too.
    void noConsoleTouchesARecord()
    {
        const QString mark = Mark();
        const QString digest =
            QStringLiteral("SELECT count(*), md5(string_agg(a::text, '' ORDER BY access_code)) "
                           "FROM access_log a WHERE access_code <= %1")
                .arg(mark);
        const QString before = Owner(digest);
        for (const QString& prefix : {QString(), kLogin}) {
            const QString output = OtherClient::RunEach(
                prefix +
                QStringLiteral("UPDATE access_log SET reason = 'x';\n"
                               "DELETE FROM access_log;\n"
                               "INSERT INTO access_log (client_address, task) "
                               "VALUES ('x', '조회');\n"
                               "TRUNCATE access_log;\n"
                               "SELECT console_record_access('조회', NULL, 0, 'forged');\n"));
            QCOMPARE(output.count(QLatin1String("ERROR:")), 5);
        }
        QVERIFY(Owner(QStringLiteral("DELETE FROM access_log")).startsWith(QLatin1String("ERROR")));
        QVERIFY(Owner(QStringLiteral("UPDATE access_log SET reason = 'x'"))
                    .startsWith(QLatin1String("ERROR")));
        QCOMPARE(Owner(digest), before);
    }

    // An owner who edits or removes a record past the triggers is caught by
    // verify, in a copy of the database.
    void verifyFindsAnEditedOrRemovedRecord_data()
    {
        QTest::addColumn<QString>("rewrite");
        QTest::addColumn<QString>("found");
        QTest::newRow("edited") << "UPDATE access_log SET reason = 'nothing' WHERE access_code = "
                                   "(SELECT min(access_code) + 1 FROM access_log)"
                                << "does not fit its seal";
        QTest::newRow("removed") << "DELETE FROM access_log WHERE access_code = (SELECT "
                                    "max(access_code) - 1 FROM access_log)"
                                 << "was removed";
    }

    void verifyFindsAnEditedOrRemovedRecord()
    {
        QFETCH(QString, rewrite);
        QFETCH(QString, found);
        const QString copy = TestDatabase::Instance().Name() + QStringLiteral("_access");
        QVERIFY(RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("createdb"),
                          {QStringLiteral("-T"), TestDatabase::Instance().Name(),
                           QStringLiteral("-O"), kOwnerRole, copy}));
        const auto drop = qScopeGuard([&copy] {
            RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("dropdb"),
                      {QStringLiteral("--force"), copy});
        });
        CommandRun run = DatabaseCommand({QStringLiteral("verify")}, copy);
        QVERIFY2(run.exitCode == 0 && run.output.contains(QLatin1String("The access records of")),
                 qPrintable(run.output));
        QVERIFY(RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("psql"),
                          {QStringLiteral("-Xq"), QStringLiteral("-v"),
                           QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), copy,
                           QStringLiteral("-c"),
                           QStringLiteral("ALTER TABLE access_log DISABLE TRIGGER USER; %1; "
                                          "ALTER TABLE access_log ENABLE TRIGGER USER")
                               .arg(rewrite)}));
        run = DatabaseCommand({QStringLiteral("verify")}, copy);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(found), qPrintable(run.output));
    }

    // The month's report shows the export with its reason, per operator what
    // they did, and a sign-off once signed.
    void theMonthlyReportIsSigned()
    {
        // The service's month, in its time zone.
        const QString month =
            Owner(QStringLiteral("SELECT to_char(now() AT TIME ZONE 'Asia/Seoul', 'YYYY-MM')"));
        const QString name = TestDatabase::Instance().Name();
        CommandRun run = DatabaseCommand(
            {QStringLiteral("access-report"), QStringLiteral("--month"), month}, name);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("이벤트 안내 발송")), qPrintable(run.output));
        QVERIFY(run.output.contains(QRegularExpression(QStringLiteral("\\ndemo +\\d+ +\\d+"))));
        QVERIFY(run.output.contains(QRegularExpression(QStringLiteral("\\nnobody +0 +5 +1 "))));
        QVERIFY(run.output.contains(QStringLiteral("Sign-offs of %1:\n  none").arg(month)));
        run = DatabaseCommand({QStringLiteral("access-report"), QStringLiteral("--month"), month,
                               QStringLiteral("--sign"), QStringLiteral("감사 담당 이")},
                              name);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString hash = run.output.section(QStringLiteral("Report hash: "), 1).left(64);
        QCOMPARE(hash.size(), 64);
        QVERIFY2(run.output.contains(QStringLiteral("감사 담당 이 (postgres) %1").arg(hash)),
                 qPrintable(run.output));
        run = DatabaseCommand({QStringLiteral("access-report"), QStringLiteral("--month"), month,
                               QStringLiteral("--csv")},
                              name);
        QVERIFY2(run.exitCode == 0 && run.output.startsWith(QLatin1String("operator_id,logins,")),
                 qPrintable(run.output));
    }

    // Records younger than the retention stay; older ones go into the file,
    // and the chain left holds from the cut.
    void anArchiveTakesOnlyRecordsPastTheRetention()
    {
        const QString copy = TestDatabase::Instance().Name() + QStringLiteral("_archive");
        QVERIFY(RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("createdb"),
                          {QStringLiteral("-T"), TestDatabase::Instance().Name(),
                           QStringLiteral("-O"), kOwnerRole, copy}));
        const auto drop = qScopeGuard([&copy] {
            RunPgTool(TestDatabase::Instance().SocketDir(), QStringLiteral("dropdb"),
                      {QStringLiteral("--force"), copy});
        });
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("access-2024.csv"));
        const QString today = Owner(QStringLiteral("SELECT current_date"));
        CommandRun run =
            DatabaseCommand({QStringLiteral("access-log"), QStringLiteral("archive"),
                             QStringLiteral("--before"), today, QStringLiteral("--to"), file},
                            copy);
        QVERIFY2(run.exitCode != 0 && run.output.contains(QLatin1String("are kept 730 days")),
                 qPrintable(run.output));
        QVERIFY(!QFile::exists(file));

        // Records of three years ago, first in their chain.
        QVERIFY(RunPgTool(
            TestDatabase::Instance().SocketDir(), QStringLiteral("psql"),
            {QStringLiteral("-Xq"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-d"), copy, QStringLiteral("-c"),
             QStringLiteral(
                 "SET ROLE tolvane_owner; ALTER TABLE access_log DISABLE TRIGGER access_log_kept; "
                 "SET tolvane.archiving_access_log = 'on'; "
                 "UPDATE access_log SET recorded_at = now() - interval '3 years' "
                 "WHERE access_code IN (SELECT access_code FROM access_log_seals "
                 "WHERE position <= 3); "
                 "ALTER TABLE access_log ENABLE TRIGGER access_log_kept")}));
        // (The edited times break their seals: the chain is sealed anew from
        // the start, as an owner could, for this fixture.)
        QVERIFY(RunPgTool(
            TestDatabase::Instance().SocketDir(), QStringLiteral("psql"),
            {QStringLiteral("-Xq"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-d"), copy, QStringLiteral("-c"),
             QStringLiteral("SET ROLE tolvane_owner; "
                            "ALTER TABLE access_log_seals DISABLE TRIGGER USER; "
                            "DELETE FROM access_log_seals; "
                            "ALTER TABLE access_log_seals ENABLE TRIGGER USER; "
                            "INSERT INTO access_log_unsealed SELECT access_code FROM access_log; "
                            "SELECT chain_seal_waiting('access_log', true)")}));
        const QString cut = Owner(QStringLiteral("SELECT current_date - 731"));
        run = DatabaseCommand({QStringLiteral("access-log"), QStringLiteral("archive"),
                               QStringLiteral("--before"), cut, QStringLiteral("--to"), file},
                              copy);
        QVERIFY2(run.exitCode == 0 && run.output.startsWith(QLatin1String("3 access records")),
                 qPrintable(run.output));
        QFile archived(file);
        QVERIFY(archived.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(archived.readAll()).trimmed().split(QLatin1Char('\n')).size(),
                 4);
        run = DatabaseCommand({QStringLiteral("verify")}, copy);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }
};

QTEST_GUILESS_MAIN(TestAccessLog)
#include "tst_accesslog.moc"
