// Who changed what, through the console's own session: every kind of change
// an operator makes leaves one record with the operator and the values
// before and after; a refused, failed or rolled-back change leaves none; the
// operator is the one the database accepted, bound again on a reopened
// connection; and the records stay as they were written.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Shop 9301 with a power link, a menu group and an item, customer 90301 and
// advertisement 9301. A test trigger refuses a menu item named "거절될 메뉴"
// after the row is written (and recorded), so that its statement fails and
// rolls back.
const char* kFixtureSql = R"SQL(
INSERT INTO shops (shop_code, shop_name, owner, phone, category_code)
VALUES (9301, '기록 치킨', '한사장', '0215559301', 12);
INSERT INTO customers (customer_code, customer_name, mobile)
VALUES (90301, '기록 고객', '01055559301');
INSERT INTO power_links (power_link_code, shop_code, start_at, end_at, advertise, ad_order)
VALUES (9301, 9301, '2026-01-01', '2026-12-31 23:59:59', 1, 4);
INSERT INTO menu_groups (group_code, shop_code, group_name, group_order)
VALUES (9301, 9301, '대표메뉴', 1);
INSERT INTO menus (menu_code, shop_code, menu_number, group_code, menu_name, price)
VALUES (9301, 9301, 1, 9301, '후라이드', 18000);
INSERT INTO events (event_code, title, start_at, end_at, kind)
VALUES (9301, '기록 광고', '2026-01-01', '2026-01-31 23:59:59', 0);
-- A group of the demo's shop 1, for the changes that are refused.
INSERT INTO menu_groups (group_code, shop_code, group_name, group_order)
VALUES (9302, 1, '기록 그룹', 9);

CREATE FUNCTION test_refuse_menu() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'refused by the test';
END $$;
-- After the history's trigger (triggers of a kind fire in name order).
CREATE TRIGGER zz_test_refuse_menu AFTER INSERT OR UPDATE ON menus
    FOR EACH ROW WHEN (NEW.menu_name = '거절될 메뉴') EXECUTE FUNCTION test_refuse_menu();

CREATE FUNCTION test_last_change() RETURNS integer LANGUAGE sql AS $$
    SELECT coalesce(max(change_code), 0)::integer FROM change_history;
$$;
CREATE FUNCTION test_changes_after(p_code integer)
RETURNS TABLE (operator_id text, database_user text, table_name text, row_code integer,
               action text, before_values text, after_values text)
LANGUAGE sql AS $$
    SELECT coalesce(h.operator_id, '(none)'), h.database_user, h.table_name, h.row_code,
           h.action, coalesce(h.before_values::text, ''), coalesce(h.after_values::text, '')
      FROM change_history h WHERE h.change_code > p_code ORDER BY h.change_code;
$$;
-- Procedures the console calls that could write the history: none may.
CREATE FUNCTION test_history_writers() RETURNS text LANGUAGE sql AS $$
    SELECT coalesce(string_agg(proname, ','), '') FROM pg_proc
     WHERE proname ILIKE 'bp\_%' AND prosrc ILIKE '%change_history%' AND provolatile <> 's'
       AND proname NOT ILIKE 'bp\_Select%ChangeHistory';
$$;

-- The operators of the test; one whose identifier is no identifier at all.
INSERT INTO operators (operator_id, password_hash, name) VALUES
    ('kim', crypt('kim1234', gen_salt('bf', 4)), '김 운영자'),
    ($$이'순신; --$$, crypt('lee1234', gen_salt('bf', 4)), '이 운영자');
INSERT INTO operator_rights (operator_id, right_code)
SELECT o, r FROM unnest(ARRAY['kim', $$이'순신; --$$]) o,
                 unnest(ARRAY['shops', 'customers', 'money', 'delete']) r;
)SQL";

// One row of change_history. ChangesAfter fills it by position from the columns of
// test_changes_after, so the fields must keep the order of that function's columns.
struct Change
{
    QString operatorId;
    QString databaseUser;
    QString table;
    int rowCode = 0;
    QString action;
    // Holds the columns a record kept, by name. An insert leaves before empty and a deletion
    // leaves after empty; an update has the same columns on both sides, just those that changed.
    QJsonObject before;
    QJsonObject after;
};

// test_changes_after sends an empty text for a side that has no values. That does not parse as
// JSON, and the null document it gives turns into an empty object, which the isEmpty checks of the
// tests rely on.
QJsonObject Object(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The highest change code so far, or 0 while the history is empty. Tests take it as a mark before
// a call and hand it to ChangesAfter to see what that call alone recorded.
int LastChange(CDatabaseSession& session)
{
    return session.ExecuteProcedureReturn(ProcedureCall(QStringLiteral("test_last_change")));
}

// The records with a code strictly above the given one, oldest first; 0 reads the whole history.
// The list is also empty when the call itself fails.
QList<Change> ChangesAfter(CDatabaseSession& session, int code)
{
    CStatement statement(session);
    // One type per result column, in order. The row code, fourth, is the only number; the two JSON
    // sides come as text and are parsed by Object.
    statement.BindColumns({ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Long,
                           ColumnType::Text, ColumnType::Text, ColumnType::Text});
    QList<Change> changes;
    if (!SQL_SUCCEEDED(session.ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_changes_after"), {code}))))
        return changes;
    while (statement.Fetch())
        changes.append({statement.Text(1), statement.Text(2), statement.Text(3), statement.Long(4),
                        statement.Text(5), Object(statement.Text(6)), Object(statement.Text(7))});
    statement.Close();
    return changes;
}

// "table action code" per change, the code left out where it is a new one.
QStringList Summary(const QList<Change>& changes)
{
    // The two-argument arg fills %1 and %2 in one step, then the row code takes %3: "shops",
    // "update" and 9301 give "shops update 9301". A new shop gives just "shops insert", since its
    // code comes from the database and cannot be written into a test row.
    QStringList lines;
    for (const Change& change : changes)
        lines << (change.action == QLatin1String("insert")
                      ? QStringLiteral("%1 insert").arg(change.table)
                      : QStringLiteral("%1 %2 %3")
                            .arg(change.table, change.action)
                            .arg(change.rowCode));
    return lines;
}

// A call as a test row holds it.
struct Call
{
    // The constructor below suppresses the implicit default one, which the meta type system uses
    // to create an empty value of a registered type.
    Call() = default;
    Call(const char* name, std::initializer_list<QVariant> list)
        : procedure(QString::fromLatin1(name)), arguments(list)
    {
    }
    ProcedureCall Procedure() const
    {
        return ProcedureCall(procedure, std::vector<QVariant>(arguments.begin(), arguments.end()));
    }

    QString procedure;
    QVariantList arguments;
};

// Code 0 registers a new shop, any other code saves that shop. Owner, phone and category are the
// ones the fixture gives shop 9301, so saving it with another name and memo changes those two
// columns and no others.
Call SaveShop(int code, const QString& name, const QString& memo)
{
    return Call("bp_SaveShopInfo",
                {code, name, QStringLiteral("한사장"), QStringLiteral("0215559301"), QString(), 12,
                 0, 0, 0, 0, 0, QString(), memo, QString(), QString(), 0, 0});
}

} // namespace

// Stands outside the anonymous namespace because it specializes a Qt template of the global one,
// and ahead of the test class because addColumn and QFETCH there need Call as a known meta type.
Q_DECLARE_METATYPE(Call)

class TestChangeHistory : public QObject
{
    Q_OBJECT

private:
    // Logged in as "kim" and shared by all tests of the class. A test that ends the server's
    // connections ends this one too, so it has to reopen it before reading through it again.
    CDatabaseSession m_session;

private Q_SLOTS:
    // The fixture goes first: it creates the operator "kim" and the test_ functions that the
    // session uses afterwards. LogIn gives 1 for an accepted operator and 0 for a refused one, and
    // without a login the changes below would fail.
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        QVERIFY(OpenTestSession(m_session));
        QCOMPARE(m_session.LogIn(QStringLiteral("kim"), QStringLiteral("kim1234")), 1);
    }

    // One shop's life and its neighbours', in order: each row runs on what
    // the rows before it left.
    void recordsEveryKindOfChange_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("records");
        // "before.key=value" / "after.key=value" of the first record; "keys"
        // lists its columns on both sides of an update.
        QTest::addColumn<QStringList>("values");

        const auto row = [](const char* name, const Call& call, QStringList records,
                            QStringList values) {
            QTest::newRow(name) << call << records << values;
        };
        row("shop registered", SaveShop(0, QStringLiteral("새 기록 가게"), QString()),
            {"shops insert"}, {"after.shop_name=새 기록 가게", "after.category_code=12"});
        row("shop changed: only what changed",
            SaveShop(9301, QStringLiteral("기록 통닭"), QStringLiteral("메모")),
            {"shops update 9301"},
            {"keys=memo,shop_name", "before.shop_name=기록 치킨", "after.shop_name=기록 통닭",
             "after.memo=메모"});
        row("shop saved unchanged",
            SaveShop(9301, QStringLiteral("기록 통닭"), QStringLiteral("메모")), {}, {});
        row("shop stamped for the app",
            Call("bp_UpdateShopUrl",
                 {9301, QStringLiteral("기록 통닭"), QString(), QString(), QString(), 12, 0, 0, 0,
                  0, 0, QString(), QString(), QString(), QString(), 0, 0}),
            {}, {});
        row("power link added",
            Call("bp_SavePowerLink", {0, 9301, QStringLiteral("2027-01-01 00:00:00"),
                                      QStringLiteral("2027-01-31 23:59:59"), 1, 7}),
            {"power_links insert"}, {"after.shop_code=9301", "after.ad_order=7"});
        row("power link changed",
            Call("bp_SavePowerLink", {9301, 9301, QStringLiteral("2026-01-01 00:00:00"),
                                      QStringLiteral("2026-12-31 23:59:59"), 0, 4}),
            {"power_links update 9301"}, {"keys=advertise", "before.advertise=1"});
        row("power link deleted", Call("bp_DelPowerLink", {9301}), {"power_links delete 9301"},
            {"before.ad_order=4", "before.shop_code=9301"});
        row("menu group added", Call("bp_SetGroupMenu", {9301, 0, 0, 2, QStringLiteral("음료")}),
            {"menu_groups insert"}, {"after.group_name=음료"});
        row("menu group renamed",
            Call("bp_SetGroupMenu", {9301, 1, 9301, 1, QStringLiteral("추천메뉴")}),
            {"menu_groups update 9301"},
            {"keys=group_name", "before.group_name=대표메뉴", "after.group_name=추천메뉴"});
        row("menu item added",
            Call("bp_RegMenu", {0, 9301, 2, QStringLiteral("양념치킨"), 19000, 9301}),
            {"menus insert"}, {"after.menu_name=양념치킨", "after.price=19000"});
        row("menu item changed",
            Call("bp_RegMenu", {9301, 9301, 1, QStringLiteral("후라이드"), 17000, 9301}),
            {"menus update 9301"}, {"keys=price", "before.price=18000", "after.price=17000"});
        row("menu picture", Call("bp_SetMenuUrl", {9301, QStringLiteral("Menu_9301_9301.jpg")}),
            {"menus update 9301"}, {"keys=image_file", "after.image_file=Menu_9301_9301.jpg"});
        row("menu item deleted", Call("bp_DelMenu", {9301, 9301}), {"menus delete 9301"},
            {"before.menu_name=후라이드", "before.price=17000"});
        row("advertisement added",
            Call("bp_SetEvent",
                 {0, 1, 0, 1, QStringLiteral("2027-02-01"), QStringLiteral("2027-02-28"),
                  QStringLiteral("새 팝업"), QStringLiteral("전체")}),
            {"events insert"}, {"after.title=새 팝업", "after.kind=1"});
        row("advertisement changed",
            Call("bp_SetEvent",
                 {9301, 0, 0, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"),
                  QStringLiteral("기록 광고"), QStringLiteral("전체")}),
            {"events update 9301"}, {"keys=advertise", "after.advertise=1"});
        row("advertisement picture",
            Call("bp_SetEventUrl", {9301, QStringLiteral("MainEvent_9301.jpg")}),
            {"events update 9301"}, {"after.image_file=MainEvent_9301.jpg"});
        row("advertisement deleted", Call("bp_DelEvent", {9301}), {"events delete 9301"},
            {"before.title=기록 광고"});
        row("balance taken", Call("bp_SetCompanyCash", {9301, -50000, QStringLiteral("환불")}),
            {"cash_movements insert"},
            {"after.shop_code=9301", "after.amount=-50000", "after.balance=-50000",
             "after.memo=환불"});
        row("points credited", Call("bp_SetCustomerCash", {90301, 300, QStringLiteral("보정")}),
            {"point_movements insert"}, {"after.customer_code=90301", "after.amount=300"});
        row("bad customer registered",
            Call("bp_RegBadCustomer", {9301, 90301, QStringLiteral("장난 전화")}),
            {"bad_customers insert"},
            {"after.shop_code=9301", "after.customer_code=90301", "after.reason=장난 전화"});
        row("bad customer released", Call("bp_CancelBadCustomer", {9301, 90301}),
            {"bad_customers update *"},
            {"keys=released_at,released_moment", "before.released_at=null",
             "before.released_moment=null"});
        row("menu group deleted with its items",
            Call("bp_SetGroupMenu", {9301, 2, 9301, 0, QString()}),
            {"menus delete *", "menu_groups delete 9301"}, {"before.menu_name=양념치킨"});
        row("shop deleted with its links and menus", Call("bp_DelShop", {9301}),
            {"shops update 9301", "power_links delete *", "menu_groups delete *"},
            {"keys=deleted_at", "before.deleted_at=null"});
    }

    void recordsEveryKindOfChange()
    {
        QFETCH(Call, call);
        QFETCH(QStringList, records);
        QFETCH(QStringList, values);

        // The fixture's own inserts were recorded already, so a mark of 0 means that the history
        // is not being written or could not be read.
        const int mark = LastChange(m_session);
        QVERIFY(mark > 0);
        // The returned value is not looked at; whether the call did its work is judged by the
        // records it left.
        m_session.ExecuteProcedureReturn(call.Procedure());
        QVERIFY(!m_session.LastCallFailed());
        const QList<Change> changes = ChangesAfter(m_session, mark);

        // Where the expected line ends in " *", the code of the actual line is replaced as well:
        // "menus delete 57" keeps its first two words and becomes "menus delete *". The loop stops
        // at the shorter list, so a missing or extra record still reaches the comparison.
        QStringList summary = Summary(changes);
        for (int i = 0; i < summary.size() && i < records.size(); ++i)
            if (records.at(i).endsWith(QLatin1String(" *")))
                summary[i] = summary.at(i).section(QLatin1Char(' '), 0, 1) + QStringLiteral(" *");
        QCOMPARE(summary, records);
        for (const Change& change : changes) {
            QCOMPARE(change.operatorId, QStringLiteral("kim"));
            QCOMPARE(change.databaseUser, QStringLiteral("tolvane"));
        }
        // Calls that must leave no record end here, as first() needs a list that is not empty.
        if (changes.isEmpty())
            return;

        const Change& first = changes.first();
        // An insert has no before, a deletion no after.
        QCOMPARE(first.before.isEmpty(), first.action == QLatin1String("insert"));
        QCOMPARE(first.after.isEmpty(), first.action == QLatin1String("delete"));
        for (const QString& value : values) {
            // Splits at the first "=" only: "after.memo=메모" gives the key "after.memo" and the
            // value "메모", and a further "=" would stay in the value.
            const QString key = value.section(QLatin1Char('='), 0, 0);
            const QString expected = value.section(QLatin1Char('='), 1);
            if (key == QLatin1String("keys")) {
                // QJsonObject returns its keys sorted, so the expected names are written in
                // alphabetical order, such as "memo,shop_name".
                QCOMPARE(first.before.keys().join(QLatin1Char(',')), expected);
                QCOMPARE(first.after.keys().join(QLatin1Char(',')), expected);
                continue;
            }
            const QJsonObject& side =
                key.startsWith(QLatin1String("before.")) ? first.before : first.after;
            const QJsonValue found = side.value(key.section(QLatin1Char('.'), 1));
            // Brings each JSON value to the text a test row can hold: null as "null", numbers as
            // integers such as "-50000". A column missing from the record would come out as empty
            // text, so the check for undefined below tells it from a column that is really empty.
            const QString shown = found.isNull()     ? QStringLiteral("null")
                                  : found.isDouble() ? QString::number(found.toInteger())
                                                     : found.toString();
            QVERIFY2(!found.isUndefined(), qPrintable(key));
            QCOMPARE(shown, expected);
        }
    }

    void refusedFailedAndRolledBackChangesLeaveNoRecord_data()
    {
        QTest::addColumn<Call>("call");
        // False where the procedure turns the change down by itself and the call still succeeds;
        // true where the server raises an error.
        QTest::addColumn<bool>("fails");
        QTest::newRow("shop that is not there")
            << SaveShop(999999, QStringLiteral("없는 가게"), QString()) << false;
        // The fixture gave shop 1 a group of this name, so adding it again must be turned down.
        QTest::newRow("group name taken")
            << Call("bp_SetGroupMenu", {1, 0, 0, 9, QStringLiteral("기록 그룹")}) << false;
        QTest::newRow("bad customer registered twice")
            << Call("bp_RegBadCustomer", {1, 10002, QStringLiteral("두 번")}) << false;
        // The amount is the largest 32-bit integer, so added to any balance above zero it leaves
        // the range.
        QTest::newRow("balance beyond its range")
            << Call("bp_SetCompanyCash", {1, 2147483647, QString()}) << false;
        // Written and recorded, then refused by the server: the statement
        // rolls back with its record.
        QTest::newRow("save the server refuses after writing")
            << Call("bp_RegMenu", {0, 1, 9, QStringLiteral("거절될 메뉴"), 1000, 9302}) << true;
    }

    void refusedFailedAndRolledBackChangesLeaveNoRecord()
    {
        QFETCH(Call, call);
        QFETCH(bool, fails);
        const int mark = LastChange(m_session);
        m_session.ExecuteProcedureReturn(call.Procedure());
        QCOMPARE(m_session.LastCallFailed(), fails);
        QVERIFY(m_session.IsConnected());
        QCOMPARE(Summary(ChangesAfter(m_session, mark)), QStringList());
    }

    void theOperatorIsTheOneTheDatabaseAcceptedOnEveryConnection()
    {
        CDatabaseSession session;
        QVERIFY(OpenTestSession(session));
        const auto credit = [&session](int amount) {
            session.ExecuteProcedureReturn(
                Call("bp_SetCustomerCash", {90301, amount, QStringLiteral("연결")}).Procedure());
            return !session.LastCallFailed();
        };
        const auto balance = [] {
            QString rows;
            TestDatabase::Instance().Query(
                QStringLiteral("SELECT point_balance FROM customers WHERE customer_code = 90301"),
                &rows);
            return rows;
        };

        // Before the login, and after a refused one: nothing changes.
        const QString before = balance();
        int mark = LastChange(session);
        QVERIFY(!credit(1));
        QCOMPARE(session.LogIn(QStringLiteral("kim"), QStringLiteral("wrong")), 0);
        QVERIFY(!credit(1));
        QCOMPARE(balance(), before);
        // (The refused login's own record, and nothing else.)
        const auto refused = ChangesAfter(session, mark);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().table, QStringLiteral("login_failures"));

        // What the operator typed, quote and all, goes as it is.
        const QString operatorId = QStringLiteral("이'순신; --");
        QCOMPARE(session.LogIn(operatorId, QStringLiteral("lee1234")), 1);
        QCOMPARE(session.Operator(), operatorId);
        mark = LastChange(session);
        QVERIFY(credit(2));

        // The server ends the connection: the next call fails once, and the
        // session reopened binds the operator again, without the password.
        QVERIFY(TestDatabase::Instance().EndOtherConnections());
        QVERIFY(!credit(3));
        QVERIFY(session.IsConnected());
        QVERIFY(credit(4));
        // The test's own session ended with it.
        m_session.DisconnectDatabase();
        m_session.ConnectDatabase();
        QList<Change> changes = ChangesAfter(session, mark);
        QCOMPARE(changes.size(), 2);
        for (const Change& change : changes) {
            QCOMPARE(change.operatorId, operatorId);
            QCOMPARE(change.databaseUser, QStringLiteral("tolvane"));
        }
        QCOMPARE(changes.at(1).after.value(QStringLiteral("amount")).toInt(), 4);

        // A token the database no longer honours (expired) binds no one: the
        // next connection changes nothing, and the operator is told once.
        mark = LastChange(m_session);
        QVERIFY(TestDatabase::Instance().Exec(
            "UPDATE console_login_tokens SET expires_at = now() - interval '1 second'"));
        QVERIFY(TestDatabase::Instance().EndOtherConnections());
        QList<CDatabaseSession::Notice> told;
        CDatabaseSession::SetDiagnosticsHandler(
            [&told](const QString& text, CDatabaseSession::Notice kind) {
                if (text.startsWith(QStringLiteral("로그인 확인 기간이 지났습니다.")))
                    told << kind;
            });
        const auto forget = qScopeGuard([] { CDatabaseSession::SetDiagnosticsHandler({}); });
        QVERIFY(!credit(5));
        QVERIFY(!credit(6));
        // Not the driver's diagnostics: the login has ended, and the console
        // asks for the password again.
        QCOMPARE(told, QList{CDatabaseSession::Notice::LoginEnded});
        m_session.DisconnectDatabase();
        m_session.ConnectDatabase();
        QCOMPARE(ChangesAfter(m_session, mark).size(), 0);
        QCOMPARE(m_session.LogIn(QStringLiteral("kim"), QStringLiteral("kim1234")), 1);
    }

    void theRecordsStayAsWritten_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("changed") << "UPDATE change_history SET operator_id = 'someone else'";
        QTest::newRow("removed") << "DELETE FROM change_history";
        // Needs a row of its own because TRUNCATE does not fire the triggers for deleted rows, so
        // a guard on DELETE alone would let it through.
        QTest::newRow("emptied") << "TRUNCATE change_history";
    }

    // Each statement must be refused and the history read the same afterwards: the last code and
    // the count would show removed rows, the last operator an overwritten one.
    void theRecordsStayAsWritten()
    {
        QFETCH(QString, sql);
        const int last = LastChange(m_session);
        const QList<Change> before = ChangesAfter(m_session, 0);
        QVERIFY(!TestDatabase::Instance().Exec(sql));
        QCOMPARE(LastChange(m_session), last);
        const QList<Change> after = ChangesAfter(m_session, 0);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.last().operatorId, before.last().operatorId);
        // No procedure the console calls writes to the history.
        CStatement statement(m_session);
        // The function returns one text: the names of the bp_ procedures that mention
        // change_history and are not declared stable, leaving out those that select the history.
        // No such procedure gives an empty text.
        statement.BindColumns({ColumnType::Text});
        QVERIFY(SQL_SUCCEEDED(m_session.ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("test_history_writers")))));
        QVERIFY(statement.Fetch());
        QCOMPARE(statement.Text(1), QString());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
