// What the reference database keeps and what it refuses, called through the
// console's own session: a deleted shop's money and history, advertisement
// kinds, menu group names.
#include "core/Timestamps.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/SessionHandle.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <climits>

namespace {

// Shop 9101 with a full history in May 2020, a month no demo row is in:
// payments, calls, a balance, a bad customer, a power link, a menu. Shop
// 9102 is a live neighbour of the same category.
const char* kFixtureSql = R"SQL(
INSERT INTO shops (shop_code, shop_name, phone, category_code) VALUES
    (9101, '문 닫는 치킨', '0215550001', 12),
    (9102, '남는 치킨', '0215550002', 12);
INSERT INTO customers (customer_code, customer_name, mobile) VALUES
    (90101, '단골 고객', '01055550001');
INSERT INTO payments (shop_code, amount, paid_at) VALUES
    (9101, 30000, '2020-05-03 12:00:00'),
    (9101, 12000, '2020-05-20 19:30:00'),
    (9102, 5000, '2020-05-04 18:00:00');
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at) VALUES
    (90101, 9101, '01055550001', '0215550001', '2020-05-03 11:50:00'),
    (90101, 9101, '01055550001', '0215550001', '2020-05-20 19:20:00'),
    (90101, 9102, '01055550001', '0215550002', '2020-05-04 17:55:00');
INSERT INTO power_links (shop_code, start_at, end_at, advertise, ad_order)
VALUES (9101, '2020-05-01', '2030-01-01', 1, 1);
INSERT INTO menu_groups (shop_code, group_name, group_order) VALUES (9101, '대표메뉴', 1);
INSERT INTO menus (shop_code, menu_number, group_code, menu_name, price)
SELECT 9101, 1, group_code, '후라이드', 18000 FROM menu_groups WHERE shop_code = 9101;

-- How many history rows of each kind name a shop, whatever the lists show.
CREATE FUNCTION test_history(p_shop_code integer)
RETURNS TABLE (payments integer, calls integer, movements integer, registrations integer)
LANGUAGE sql AS $$
    SELECT (SELECT count(*)::integer FROM payments WHERE shop_code = p_shop_code),
           (SELECT count(*)::integer FROM calls WHERE shop_code = p_shop_code),
           (SELECT count(*)::integer FROM cash_movements WHERE shop_code = p_shop_code),
           (SELECT count(*)::integer FROM bad_customers WHERE shop_code = p_shop_code);
$$;
)SQL";

constexpr ColumnType L = ColumnType::Long;
constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType D = ColumnType::Timestamp;

struct Result
{
    QList<QStringList> rows;
    int returnValue = 0;
};

// Every row of a call as texts (timestamps "yyyy-MM-dd hh:mm:ss"), and the
// published value when withReturn is set; INT_MIN when the call failed.
Result Call(CDatabaseSession& session, const ProcedureCall& call,
            std::initializer_list<ColumnType> columns, bool withReturn = false)
{
    CStatement statement(session);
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
        int column = 1;
        for (ColumnType type : columns) {
            if (type == ColumnType::Long)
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

// Codes (the first column) of the rows a list procedure gives.
QStringList Codes(const Result& result)
{
    QStringList codes;
    for (const QStringList& row : result.rows)
        codes << row.first();
    return codes;
}

} // namespace

class TestDataRules : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;
    QStringList m_diagnostics;

    int Return(const QString& procedure, std::initializer_list<QVariant> arguments)
    {
        return m_session.ExecuteProcedureReturn(ProcedureCall(procedure, arguments));
    }

    // Both statistics reports over May 2020, as texts.
    QList<QStringList> Reports()
    {
        const QVariant start = QStringLiteral("2020-05-01 00:00:00");
        const QVariant end = QStringLiteral("2020-05-31 23:59:59");
        return Call(m_session, ProcedureCall("bp_ReportCallList", {start, end}), {L, T, T}).rows +
               Call(m_session, ProcedureCall("bp_ReportCashList", {start, end}), {L, T, T, T}).rows;
    }

    QStringList GroupNames(int shopCode)
    {
        QStringList names;
        for (const QStringList& row :
             Call(m_session, ProcedureCall("bp_SelectMenuGroup", {shopCode}), {L, T, L}).rows)
            names << row.at(1);
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        CDatabaseSession::SetDiagnosticsHandler(
            [this](const QString& text, CDatabaseSession::Notice) { m_diagnostics << text; });
        QVERIFY(ConnectTestSession(m_session));
    }

    void cleanup() { QCOMPARE(m_diagnostics, QStringList()); }

    // A deleted shop is gone from every list and editor, and nothing more
    // can be written to it; its payments, calls and balance movements stay
    // and every report keeps its figures.
    void deletedShopKeepsItsHistory()
    {
        const int shop = 9101;
        QVERIFY(Return("bp_SetCompanyCash", {shop, 50000, QStringLiteral("선불 충전")}) >= 1);
        QVERIFY(Return("bp_RegBadCustomer", {shop, 90101, QStringLiteral("욕설")}) >= 1);
        const QList<QStringList> reports = Reports();
        // The fixture's figures are in them: chicken (12) is the first category.
        QCOMPARE(reports.first(), (QStringList{"12", "치킨", "3"}));
        QCOMPARE(reports.at(11), (QStringList{"12", "치킨", "47000", "3"}));

        QCOMPARE(Return("bp_DelShop", {shop}), 1);
        QCOMPARE(Return("bp_DelShop", {shop}), 0);

        QCOMPARE(Reports(), reports);
        QCOMPARE(Call(m_session, ProcedureCall("test_history", {shop}), {L, L, L, L}).rows,
                 QList<QStringList>({{"2", "2", "1", "1"}}));
        // The customer's own call history still names the shop.
        QCOMPARE(Codes(Call(m_session, ProcedureCall("bp_SelectCustomerCallList", {90101}),
                            {L, T, T, T, D})),
                 (QStringList{"9101", "9102", "9101"}));

        const QStringList shops = Codes(Call(m_session, ProcedureCall("bp_SelectShopData", {0}),
                                             {L, T, T, T, T, L, L, L, L, L, L, T, T, T, T}));
        QVERIFY(!shops.contains(QStringLiteral("9101")));
        QVERIFY(shops.contains(QStringLiteral("9102")));
        const QList<QStringList> powerLinks =
            Call(m_session, ProcedureCall("bp_SelectPowerLink", {0}), {L, L, T, T, L, D, D, L, L})
                .rows;
        for (const QStringList& row : powerLinks)
            QVERIFY(row.at(1) != QStringLiteral("9101"));

        // What the shop's editors and dialogs read finds nothing.
        const auto findsNothing = [this, shop](const char* procedure,
                                               std::initializer_list<ColumnType> columns,
                                               bool withReturn) {
            const Result found =
                Call(m_session, ProcedureCall(procedure, {shop}), columns, withReturn);
            // No rows, and no balance or count published.
            return found.rows.isEmpty() && found.returnValue == 0;
        };
        QVERIFY(findsNothing("bp_GetShopData",
                             {L, T, T, T, T, L, L, L, L, L, L, T, T, T, T, T, L, L}, false));
        QVERIFY(findsNothing("bp_SelectMenu", {L, L, L, T, L, T, L, T}, false));
        QVERIFY(findsNothing("bp_SelectMenuGroup", {L, T, L}, true));
        QVERIFY(findsNothing("bp_SelectCallList", {L, T, T, T, D}, false));
        QVERIFY(findsNothing("bp_SelectCashList", {L, L, T, D}, true));
        QVERIFY(findsNothing("bp_SelectBadCustomer", {L, T, T, T, D}, true));

        // …and whatever would write to it is refused.
        const QString text = QStringLiteral("x");
        const QString start = QStringLiteral("2030-01-01 00:00:00");
        const struct
        {
            const char* procedure;
            std::vector<QVariant> arguments;
        } writes[] = {
            {"bp_SaveShopInfo",
             {shop, text, text, text, text, 12, 0, 0, 0, 0, 0, text, text, text, text, 0, 0}},
            {"bp_UpdateShopUrl",
             {shop, text, text, text, text, 12, 0, 0, 0, 0, 0, text, text, text, text, 0, 0}},
            {"bp_SavePowerLink", {0, shop, start, start, 1, 1}},
            {"bp_SetGroupMenu", {shop, 0, 0, 1, QStringLiteral("새 그룹")}},
            {"bp_SetCompanyCash", {shop, 1000, text}},
            {"bp_RegBadCustomer", {shop, 90101, text}},
        };
        for (const auto& write : writes)
            QVERIFY2(m_session.ExecuteProcedureReturn(
                         ProcedureCall(write.procedure, write.arguments)) <= 0,
                     write.procedure);
        QVERIFY(Return("bp_CancelBadCustomer", {shop, 90101}) < 0);
        QCOMPARE(Call(m_session, ProcedureCall("test_history", {shop}), {L, L, L, L}).rows,
                 QList<QStringList>({{"2", "2", "1", "1"}}));

        // Removing the row itself would take the history along: refused.
        QVERIFY(!TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM shops WHERE shop_code = %1").arg(shop)));
        QCOMPARE(Reports(), reports);
    }

    // Only the three kinds are stored: through the editor's procedure (which
    // answers with a failure) and from any other writer.
    void advertisementKindOutsideTheThreeIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("-1, what a chooser without a selection gives") << -1;
        QTest::newRow("3, a kind this console does not know") << 3;
    }

    void advertisementKindOutsideTheThreeIsRefused()
    {
        QFETCH(int, kind);
        const auto kindOf = [this](int code) {
            for (const QStringList& row : Call(m_session, ProcedureCall("bp_SelectEvent", {0}),
                                               {L, T, T, T, D, D, L, L, L, L, T})
                                              .rows)
                if (row.first() == QString::number(code))
                    return row.at(8);
            return QString();
        };
        const QString day = QStringLiteral("2024-01-01");
        const QString title = QStringLiteral("이상한 구분");
        const int latest =
            Call(m_session, ProcedureCall("bp_SelectEvent", {0}), {L, T, T, T, D, D, L, L, L, L, T})
                .rows.first()
                .first()
                .toInt();

        QVERIFY(Return("bp_SetEvent", {0, kind, 0, 1, day, day, title, QStringLiteral("전체")}) <=
                0);
        QVERIFY(Return("bp_SetEvent", {505, kind, 0, 1, day, day, title, QStringLiteral("전체")}) <=
                0);
        QCOMPARE(kindOf(505), QStringLiteral("2"));
        QCOMPARE(kindOf(latest + 1), QString());
        QVERIFY(!TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO events (title, start_at, end_at, kind) "
                           "VALUES ('다른 프로그램', now(), now(), %1)")
                .arg(kind)));
        QVERIFY(!TestDatabase::Instance().Exec(
            QStringLiteral("UPDATE events SET kind = %1 WHERE event_code = 505").arg(kind)));
        QCOMPARE(kindOf(505), QStringLiteral("2"));
    }

    // A group name must hold more than blanks; a deletion does not look at
    // the name.
    void blankGroupNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tab and line break") << QStringLiteral("\t\r\n");
        QTest::newRow("full-width blank") << QStringLiteral("\u3000\u3000");
        QTest::newRow("no-break blank") << QStringLiteral("\u00a0");
    }

    void blankGroupNameIsRefused()
    {
        QFETCH(QString, name);
        const int shop = 9102;
        const QString named = QStringLiteral("이름 있는 그룹 (%1)").arg(QTest::currentDataTag());
        const int group = Return("bp_SetGroupMenu", {shop, 0, 0, 1, named});
        QVERIFY(group > 0);
        const QStringList before = GroupNames(shop);

        // Neither stored nor taken for a duplicate or a missing group.
        QVERIFY(Return("bp_SetGroupMenu", {shop, 0, 0, 2, name}) < -1);
        QVERIFY(Return("bp_SetGroupMenu", {shop, 1, group, 2, name}) < -1);
        QCOMPARE(GroupNames(shop), before);
        QVERIFY(!TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO menu_groups (shop_code, group_name) VALUES (%1, '%2')")
                .arg(shop)
                .arg(name)));

        QCOMPARE(Return("bp_SetGroupMenu", {shop, 2, group, 0, name}), group);
        QVERIFY(!GroupNames(shop).contains(named));
    }

    // A name is one group's per shop, even when two consoles add it at the
    // same moment; another shop may use it.
    void groupNameIsUniquePerShop()
    {
        const QString name = QStringLiteral("동시에 만든 그룹");
        CDatabaseSession first;
        QVERIFY(ConnectTestSession(first));
        QVERIFY(SQL_SUCCEEDED(
            SQLSetConnectAttr(TestSessionHandle::Connection(first), SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER)));
        const int added =
            first.ExecuteProcedureReturn(ProcedureCall("bp_SetGroupMenu", {9102, 0, 0, 5, name}));
        QVERIFY(added > 0);

        // The second console looks before the first one has committed.
        OtherClient second;
        second.Start(kLogInTestOperatorSql +
                     QStringLiteral("SELECT bp_SetGroupMenu(9102, 0, 0, 6, '%1')").arg(name));
        QVERIFY(OtherClient::WaitForLock());
        QVERIFY(SQL_SUCCEEDED(
            SQLEndTran(SQL_HANDLE_DBC, TestSessionHandle::Connection(first), SQL_COMMIT)));
        QCOMPARE(second.Output(), QStringLiteral("-1"));
        QCOMPARE(GroupNames(9102).count(name), 1);

        // A rename onto it loses the same way.
        const int other = Return("bp_SetGroupMenu", {9102, 0, 0, 7, QStringLiteral("다른 그룹")});
        QVERIFY(other > 0);
        QCOMPARE(Return("bp_SetGroupMenu", {9102, 1, other, 7, name}), -1);
        QVERIFY(!TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO menu_groups (shop_code, group_name) VALUES (9102, '%1')")
                .arg(name)));
        QCOMPARE(GroupNames(9102).count(name), 1);

        QVERIFY(Return("bp_SetGroupMenu", {1, 0, 0, 5, name}) > 0);
    }
};

QTEST_GUILESS_MAIN(TestDataRules)
#include "tst_datarules.moc"
