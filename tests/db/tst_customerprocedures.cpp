// The customer, balance, call and bad-customer procedures of the reference
// database, called through the console's own session: what their lists
// cannot show on screen (return values without rows, a movement and its
// balance agreeing, refusals, keywords taken literally).
#include "core/Timestamps.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/SessionHandle.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <ctime>

#include <algorithm>
#include <climits>

namespace {

// Shops 9001 to 9003 and customers 90001 to 90004 beside the demo data; the
// demo has no names or numbers like theirs.
const char* kFixtureSql = R"SQL(
INSERT INTO shops (shop_code, shop_name, phone, cash_balance) VALUES
    (9001, '잔액만 있는 업체', '0212345678', 7000),
    (9002, '동시 충전 업체', '0213572468', 0),
    (9003, '통화 테스트 업체', '0311112222', 0);
INSERT INTO customers (customer_code, customer_name, mobile, use_count, point_balance,
                       registered_at, last_used_at, address, memo, email) VALUES
    (90001, 'O''Brien 테스트', '010-9999-0001', 3, -300, '2024-02-29 23:59:58',
     '2024-03-01 00:00:01', '주소 ''1''', '메모 ''2''', 'ob@example.kr'),
    (90002, '테스트_고객', '01099990002', 0, 0, '2024-01-02 03:04:05', NULL, '', '', ''),
    (90003, '테스트%고객', '010 9999 0003', 0, 0, '2024-01-02 03:04:05', NULL, '', '', ''),
    (90004, '테스트X고객', '010-9999-0004', 0, 0, '2024-01-02 03:04:05', NULL, '', '', '');
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at) VALUES
    (90001, 9003, '0299990001', '0311112222', '2024-03-01 00:00:01'),
    (90001, 9003, '01099990001', '0311112222', '2024-03-05 12:30:00'),
    (90001, 1, '01099990001', '0234567890', '2024-03-02 08:00:00');
)SQL";

// Short names keep the column lists in the calls readable: {L, T, T, T, D} is one number, three
// texts and a timestamp, in the order the procedure returns them.
constexpr ColumnType L = ColumnType::Long;
constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType D = ColumnType::Timestamp;

// What one procedure call gave back. A failed call has no rows and INT_MIN as its value, so a
// comparison with an empty list and a balance of 0 still fails.
struct Result
{
    QList<QStringList> rows;
    // Meaningful only for calls made with withReturn; the tests that pass false compare the rows
    // alone.
    int returnValue = 0;
};

// Every row of a call as texts (timestamps "yyyy-MM-dd hh:mm:ss", NULL as
// "NULL"), and the published value when withReturn is set.
Result Call(CDatabaseSession& session, const ProcedureCall& call,
            std::initializer_list<ColumnType> columns, bool withReturn)
{
    CStatement statement(session);
    // The order must match the procedure's result columns, because the loop below reads each
    // column by its position in this same list.
    statement.BindColumns(columns);
    const int rc = withReturn ? session.ExecuteProcedureReturnRows(statement, call)
                              : session.ExecuteProcedure(statement, call);
    Result result;
    if (!SQL_SUCCEEDED(rc)) {
        result.returnValue = INT_MIN;
        return result;
    }
    while (statement.Fetch()) {
        QStringList row;
        // Statement columns count from 1, as in ODBC.
        int column = 1;
        for (ColumnType type : columns) {
            // NULL is tested before the type, so it stays apart from an empty text: customer 90004
            // shows "NULL" for the last use but "" for the memo.
            if (statement.IsNull(column))
                row << QStringLiteral("NULL");
            else if (type == ColumnType::Long)
                row << QString::number(statement.Long(column));
            else if (type == ColumnType::Timestamp)
                row << TimestampToDateTime(statement.Timestamp(column))
                           .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            else
                row << statement.Text(column);
            ++column;
        }
        result.rows << row;
    }
    statement.Close();
    result.returnValue = statement.ReturnValue();
    return result;
}

// A history of movements (amount, balance, memo, time), newest first, and
// the current balance.
Result Movements(CDatabaseSession& session, const QString& procedure, int code)
{
    // All four columns are bound, but the time is dropped afterwards, since a movement written
    // during the test has a time the test cannot know. A failed call has no rows to shorten and
    // passes its INT_MIN on.
    Result result = Call(session, ProcedureCall(procedure, {code}), {L, L, T, D}, true);
    for (QStringList& row : result.rows)
        row.removeLast();
    return result;
}

} // namespace

class TestCustomerProcedures : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;
    // Filled by the handler set in initTestCase and compared with an empty list after each test.
    QStringList m_diagnostics;

    // A shop and a customer version of each balance test.
    static void BalanceRows()
    {
        QTest::addColumn<QString>("setProcedure");
        QTest::addColumn<QString>("listProcedure");
        QTest::addColumn<int>("code");
        // A code that exists only among the other kind: 90002 is a customer but no shop, 9002 a
        // shop but no customer.
        QTest::addColumn<int>("otherKindCode");
        QTest::newRow("shop") << "bp_SetCompanyCash"
                              << "bp_SelectCashList" << 9002 << 90002;
        QTest::newRow("customer") << "bp_SetCustomerCash"
                                  << "bp_SelectCustomerCashList" << 90002 << 9002;
    }

    // Codes of the customers found, as sorted texts, so that expected lists need not rely on the
    // order of the search. The published value must equal the number of rows; otherwise an extra
    // entry such as "published 3" spoils the comparison. A failed call gives "published
    // -2147483648" and so cannot pass for a search that finds nobody.
    QStringList Found(int kind, const QString& keyword)
    {
        const Result found = Call(m_session, ProcedureCall("bp_FindCustomer", {kind, keyword}),
                                  {L, T, T, T, D}, true);
        QStringList codes;
        for (const QStringList& row : found.rows)
            codes << row.first();
        std::sort(codes.begin(), codes.end());
        if (found.returnValue != found.rows.size())
            codes << QStringLiteral("published %1").arg(found.returnValue);
        return codes;
    }

    // The tests expect 1 or more for a new registration, -1 when the customer is already
    // registered at that shop, and 0 when either code is unknown.
    int Registered(int shopCode, int customerCode, const QString& reason)
    {
        return m_session.ExecuteProcedureReturn(
            ProcedureCall("bp_RegBadCustomer", {shopCode, customerCode, reason}));
    }

    // The tests expect 1 when an entry is released, 0 when it had already been released, and -1
    // when the shop never registered that customer.
    int Released(int shopCode, int customerCode)
    {
        return m_session.ExecuteProcedureReturn(
            ProcedureCall("bp_CancelBadCustomer", {shopCode, customerCode}));
    }

    // The entries a shop has in force, with their number as the published value. The reason is the
    // fourth column, index 3.
    Result Register(int shopCode)
    {
        return Call(m_session, ProcedureCall("bp_SelectBadCustomer", {shopCode}), {L, T, T, T, D},
                    true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A console in the service's zone (the test cluster's): the fixture's
        // wall-clock times are shown as written.
        qputenv("TZ", "Asia/Seoul");
        tzset();
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        CDatabaseSession::SetDiagnosticsHandler(
            [this](const QString& text, CDatabaseSession::Notice) { m_diagnostics << text; });
        QVERIFY(ConnectTestSession(m_session));
    }

    // Runs after every test function and every data row, so a procedure that gives the right
    // result but raises a diagnostic still fails.
    void cleanup() { QCOMPARE(m_diagnostics, QStringList()); }

    void customerListColumns()
    {
        // The last use expected for 90001 is the stored 2024-03-01 00:00:01, although the fixtures
        // hold a later call of 2024-03-05 12:30:00: the list does not derive it from the calls.
        const Result list = Call(m_session, ProcedureCall("bp_SelectCustomer"),
                                 {L, T, T, L, L, L, D, D, T, T, T}, false);
        // The fixtures add only four customers, so the rest must be demo data. A failed call,
        // having no rows, stops here as well.
        QVERIFY(list.rows.size() > 300);
        const auto row = [&list](const QString& code) {
            for (const QStringList& r : list.rows)
                if (r.first() == code)
                    return r;
            // An empty row makes the comparison fail when the code is not in the list.
            return QStringList();
        };
        // Call counts come from the calls; a customer who never ordered has
        // no last use.
        QCOMPARE(row("90001"), QStringList({"90001", "O'Brien 테스트", "010-9999-0001", "3", "3",
                                            "-300", "2024-02-29 23:59:58", "2024-03-01 00:00:01",
                                            "주소 '1'", "메모 '2'", "ob@example.kr"}));
        QCOMPARE(row("90004"), QStringList({"90004", "테스트X고객", "010-9999-0004", "0", "0", "0",
                                            "2024-01-02 03:04:05", "NULL", "", "", ""}));
    }

    void callHistoriesNewestFirst()
    {
        // The third call of the fixtures went to shop 1 and must not appear. The phone shown is
        // the one stored with the call, 0299990001, not the customer's mobile.
        const Result shopCalls =
            Call(m_session, ProcedureCall("bp_SelectCallList", {9003}), {L, T, T, T, D}, false);
        QCOMPARE(
            shopCalls.rows,
            QList<QStringList>(
                {{"90001", "O'Brien 테스트", "01099990001", "0311112222", "2024-03-05 12:30:00"},
                 {"90001", "O'Brien 테스트", "0299990001", "0311112222", "2024-03-01 00:00:01"}}));

        // The fixtures insert these calls as 1, 5 and 2 March, so the expected 5, 2, 1 can come
        // neither from insertion order nor from its reverse.
        const Result customerCalls = Call(
            m_session, ProcedureCall("bp_SelectCustomerCallList", {90001}), {L, T, T, T, D}, false);
        QCOMPARE(
            customerCalls.rows,
            QList<QStringList>(
                {{"9003", "통화 테스트 업체", "01099990001", "0311112222", "2024-03-05 12:30:00"},
                 {"1", "황금올리브치킨 역삼점", "01099990001", "0234567890", "2024-03-02 08:00:00"},
                 {"9003", "통화 테스트 업체", "0299990001", "0311112222", "2024-03-01 00:00:01"}}));
    }

    void balanceWithoutMovements_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("balance");
        // The balance is set directly in the shop's row, with no movement behind it, so it can
        // reach the caller only as the published value.
        QTest::newRow("shop with a stored balance") << "bp_SelectCashList" << 9001 << 7000;
        QTest::newRow("customer in the red") << "bp_SelectCustomerCashList" << 90001 << -300;
        // Codes of the other kind name nothing here.
        QTest::newRow("unknown shop") << "bp_SelectCashList" << 90001 << 0;
        QTest::newRow("unknown customer") << "bp_SelectCustomerCashList" << 9001 << 0;
    }

    void balanceWithoutMovements()
    {
        QFETCH(QString, procedure);
        QFETCH(int, code);
        QFETCH(int, balance);
        // A value published by an earlier call must not linger.
        Movements(m_session, QStringLiteral("bp_SelectCashList"), 10);
        const Result history = Movements(m_session, procedure, code);
        QCOMPARE(history.rows, QList<QStringList>());
        QCOMPARE(history.returnValue, balance);
    }

    void creditRecordsMovementAndBalance_data() { BalanceRows(); }

    void creditRecordsMovementAndBalance()
    {
        QFETCH(QString, setProcedure);
        QFETCH(QString, listProcedure);
        QFETCH(int, code);
        QFETCH(int, otherKindCode);
        const Result before = Movements(m_session, listProcedure, code);
        int balance = before.returnValue;
        int count = before.rows.size();
        const QList<QPair<int, QString>> credits{
            {5000, "O'Neil 님 '보너스'"}, {-12000, "차감"}, {1, ""}};
        for (const auto& [amount, memo] : credits) {
            QVERIFY(m_session.ExecuteProcedureReturn(
                        ProcedureCall(setProcedure, {code, amount, memo})) >= 1);
            balance += amount;
            const Result after = Movements(m_session, listProcedure, code);
            QCOMPARE(after.rows.size(), ++count);
            QCOMPARE(after.rows.first(),
                     QStringList({QString::number(amount), QString::number(balance), memo}));
            QCOMPARE(after.returnValue, balance);
        }

        // Refused: a code of the other kind, an amount of nothing, and a
        // balance past the integer range; none leaves a movement.
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(setProcedure, {otherKindCode, 1, QStringLiteral("x")})),
                 0);
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(setProcedure, {code, 0, QStringLiteral("x")})),
                 0);
        QCOMPARE(m_session.ExecuteProcedureReturn(ProcedureCall(
                     setProcedure, {code, balance < 0 ? INT_MIN : INT_MAX, QStringLiteral("x")})),
                 0);
        const Result refused = Movements(m_session, listProcedure, code);
        QCOMPARE(refused.rows.size(), count);
        QCOMPARE(refused.returnValue, balance);
    }

    void aCorrectionUndoesAMovementOnce_data() { BalanceRows(); }

    // A mistaken credit is corrected by a movement of the opposite amount
    // that names it, with its reason; once only, never a correction itself,
    // never without a reason; nothing is deleted.
    void aCorrectionUndoesAMovementOnce()
    {
        QFETCH(QString, setProcedure);
        QFETCH(QString, listProcedure);
        QFETCH(int, code);
        const QString correct =
            QString(setProcedure).replace(QLatin1String("Set"), QLatin1String("Correct"));
        const int before = Movements(m_session, listProcedure, code).returnValue;
        const int mistaken = m_session.ExecuteProcedureReturn(
            ProcedureCall(setProcedure, {code, 50000, QStringLiteral("5,000원을 잘못 입력")}));
        QVERIFY(mistaken > 0);
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(correct, {mistaken, QStringLiteral(" ")})),
                 -2);
        const int correction = m_session.ExecuteProcedureReturn(
            ProcedureCall(correct, {mistaken, QStringLiteral("금액 오입력 정정")}));
        QVERIFY(correction > mistaken);
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(correct, {mistaken, QStringLiteral("두 번째")})),
                 -1);
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(correct, {correction, QStringLiteral("정정의 정정")})),
                 -3);
        QCOMPARE(m_session.ExecuteProcedureReturn(
                     ProcedureCall(correct, {999999, QStringLiteral("없는 것")})),
                 0);
        // Both stay, the balance is as before, and the list names them.
        const Result after =
            Call(m_session, ProcedureCall(listProcedure, {code}), {L, L, T, D, L, L, L}, true);
        QCOMPARE(after.returnValue, before);
        QVERIFY(after.rows.size() >= 2);
        QCOMPARE(after.rows.at(0).at(0), QStringLiteral("-50000"));
        QCOMPARE(after.rows.at(0).at(2), QStringLiteral("금액 오입력 정정"));
        QCOMPARE(after.rows.at(0).mid(4),
                 (QStringList{QString::number(correction), QString::number(mistaken), "0"}));
        QCOMPARE(after.rows.at(1).mid(4), (QStringList{QString::number(mistaken), "0", "1"}));
    }

    // An operator's credit that arrives while another one's is still being
    // written waits for it and adds to its balance.
    void concurrentCreditsBothCount_data() { BalanceRows(); }

    void concurrentCreditsBothCount()
    {
        QFETCH(QString, setProcedure);
        QFETCH(QString, listProcedure);
        QFETCH(int, code);
        const int balance = Movements(m_session, listProcedure, code).returnValue;

        // The first operator's credit, not yet committed.
        CDatabaseSession first;
        QVERIFY(ConnectTestSession(first));
        QVERIFY(SQL_SUCCEEDED(
            SQLSetConnectAttr(TestSessionHandle::Connection(first), SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER)));
        QVERIFY(first.ExecuteProcedureReturn(
                    ProcedureCall(setProcedure, {code, 100, QStringLiteral("먼저")})) >= 1);

        // The second operator's credit, from another connection.
        OtherClient second;
        second.Start(kLogInTestOperatorSql +
                     QStringLiteral("SELECT %1(%2, 200, '나중')").arg(setProcedure).arg(code));
        QVERIFY(OtherClient::WaitForLock());
        QVERIFY(SQL_SUCCEEDED(
            SQLEndTran(SQL_HANDLE_DBC, TestSessionHandle::Connection(first), SQL_COMMIT)));
        bool ran = false;
        const QString output = second.Output(&ran);
        QVERIFY2(ran, qPrintable(output));

        const Result after = Movements(m_session, listProcedure, code);
        QCOMPARE(after.rows.mid(0, 2),
                 QList<QStringList>({{"200", QString::number(balance + 300), "나중"},
                                     {"100", QString::number(balance + 100), "먼저"}}));
        QCOMPARE(after.returnValue, balance + 300);
    }

    void findCustomerTakesKeywordLiterally_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        const QStringList none;
        // Stored as 010-9999-0001, so the dashes in the stored number must not matter.
        QTest::newRow("number without dashes") << 0 << "01099990001" << QStringList{"90001"};
        // Without its dash the keyword is 9999000, which is part of all four fixture numbers,
        // whether stored with dashes, with blanks or with neither.
        QTest::newRow("part of a number, with a dash")
            << 0 << "9999-000" << QStringList{"90001", "90002", "90003", "90004"};
        QTest::newRow("number stored with blanks") << 0 << "99990003" << QStringList{"90003"};
        // Taken as a LIKE wildcard, a percent sign would match every number.
        QTest::newRow("percent in a number") << 0 << "%" << none;
        QTest::newRow("underscore in a number") << 0 << "_" << none;
        // Nothing is left once the dashes are ignored, and an empty number must find nobody rather
        // than everybody.
        QTest::newRow("only dashes") << 0 << "--" << none;
        QTest::newRow("part of a name")
            << 1 << "테스트" << QStringList{"90001", "90002", "90003", "90004"};
        // As a LIKE pattern the underscore would also match the percent sign of 90003 and the X of
        // 90004. The percent keyword in the next row would likewise match all three names.
        QTest::newRow("underscore in a name") << 1 << "트_고" << QStringList{"90002"};
        QTest::newRow("percent in a name") << 1 << "트%고" << QStringList{"90003"};
        QTest::newRow("apostrophe") << 1 << "O'Brien" << QStringList{"90001"};
        // A single backslash once C++ has read the literal; it is PostgreSQL's default escape
        // character in LIKE.
        QTest::newRow("backslash") << 1 << "\\" << none;
        // An empty text is contained in every name, so this has to be refused explicitly.
        QTest::newRow("empty name") << 1 << "" << none;
        QTest::newRow("unknown kind") << 2 << "테스트" << none;
    }

    void findCustomerTakesKeywordLiterally()
    {
        QFETCH(int, kind);
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        // Found returns sorted codes, so the expected lists above must be in ascending order.
        QCOMPARE(Found(kind, keyword), codes);
    }

    void foundCustomerColumns()
    {
        // The timestamp expected is when the customer was registered, 2024-02-29 23:59:58, not the
        // last use two seconds of clock time later.
        const Result found =
            Call(m_session, ProcedureCall("bp_FindCustomer", {1, QStringLiteral("O'Brien")}),
                 {L, T, T, T, D}, true);
        QCOMPARE(found.rows, QList<QStringList>({{"90001", "O'Brien 테스트", "010-9999-0001",
                                                  "메모 '2'", "2024-02-29 23:59:58"}}));
    }

    void badCustomerRegister()
    {
        const QString reason = QStringLiteral("O'Brien 님 '욕설'");
        const int first = Registered(9003, 90001, reason);
        QVERIFY(first >= 1);
        QCOMPARE(Registered(9003, 90001, QStringLiteral("또")), -1);
        // A registration counts per shop: the same customer may be registered at shop 1 while the
        // entry at 9003 is in force.
        QVERIFY(Registered(1, 90001, QStringLiteral("다른 업체")) >= 1);
        // A shop's code where a customer's belongs, and the reverse.
        QCOMPARE(Registered(9003, 9003, QString()), 0);
        QCOMPARE(Registered(90001, 90002, QString()), 0);

        Result listed = Register(9003);
        QCOMPARE(listed.rows.size(), 1);
        // The fifth column is left out because its time is not known in advance.
        QCOMPARE(listed.rows.first().mid(0, 4),
                 QStringList({"90001", "O'Brien 테스트", "010-9999-0001", reason}));
        QCOMPARE(listed.returnValue, 1);

        QCOMPARE(Released(9003, 90001), 1);
        QCOMPARE(Released(9003, 90001), 0);
        // Customer 90002 exists but was never registered at this shop, which is told apart from
        // the entry already released above.
        QCOMPARE(Released(9003, 90002), -1);
        listed = Register(9003);
        QCOMPARE(listed.rows, QList<QStringList>());
        QCOMPARE(listed.returnValue, 0);
        // Releasing the customer at 9003 must leave the entry at shop 1 in force. It is searched
        // for by its reason, so other entries of that shop do not matter.
        const QList<QStringList> otherShop = Register(1).rows;
        QVERIFY(std::any_of(otherShop.begin(), otherShop.end(), [](const QStringList& row) {
            return row.at(3) == QStringLiteral("다른 업체");
        }));

        // Registered again after the release.
        const int again = Registered(9003, 90001, QStringLiteral("재등록"));
        // The value must differ from the first one, so a new registration is not answered with
        // that of the released entry.
        QVERIFY(again >= 1 && again != first);
        listed = Register(9003);
        QCOMPARE(listed.rows.size(), 1);
        QCOMPARE(listed.rows.first().at(3), QStringLiteral("재등록"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCustomerProcedures)
#include "tst_customerprocedures.moc"
