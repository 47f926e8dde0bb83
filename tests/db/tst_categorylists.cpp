// The shop and power-link lists of one category, as the console reads them
// from PostgreSQL: a plain query through a cursor, planned for its first
// rows. Such a plan walks the shops in code order, so a category looked up
// for every shop it passes costs a lookup per shop of the whole table; the
// lookup must happen once per list. And the lists still hold exactly the
// category's live shops.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

// The rows of a fixed query on the session's own connection, every column
// as text; integer parameters bound.
QList<QStringList> Query(CDatabaseSession& session, const QString& sql,
                         std::vector<SQLBIGINT> parameters = {})
{
    QList<QStringList> rows;
    // The session's statement, driven by hand; it frees its handle.
    CStatement statement(session);
    SQLHSTMT hStmt = statement.Handle();
    if (hStmt == SQL_NULL_HSTMT)
        return rows;
    for (size_t i = 0; i < parameters.size(); ++i)
        SQLBindParameter(hStmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0,
                         0, &parameters[i], 0, nullptr);
    std::u16string text = sql.toStdU16String();
    if (SQL_SUCCEEDED(SQLExecDirectW(hStmt, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) {
        SQLSMALLINT columns = 0;
        SQLNumResultCols(hStmt, &columns);
        while (SQL_SUCCEEDED(SQLFetch(hStmt))) {
            QStringList row;
            for (SQLUSMALLINT column = 1; column <= columns; ++column) {
                char16_t buffer[1024] = {};
                SQLLEN indicator = 0;
                SQLGetData(hStmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                row << (indicator == SQL_NULL_DATA ? QString() : QString::fromUtf16(buffer));
            }
            rows << row;
        }
    }
    return rows;
}

} // namespace

class TestCategoryLists : public QObject
{
    Q_OBJECT

    CDatabaseSession m_session;

    // The codes of the first column of a list read as the console reads it.
    QList<int> ListCodes(const QString& procedure, int position)
    {
        CStatement statement(m_session);
        statement.BindColumns({ColumnType::Long});
        QList<int> codes;
        if (!SQL_SUCCEEDED(
                m_session.ExecuteProcedure(statement, ProcedureCall(procedure, {position}))))
            return {-1};
        while (statement.Fetch())
            codes << statement.Long(1);
        statement.Close();
        return codes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ConnectTestSession(m_session));
        // Shops enough, spread over the categories, that a first-rows plan
        // walks the table in code order; some deleted, among them the first
        // of the third category.
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(
            "INSERT INTO shops (shop_name, category_code, deleted_at) "
            "SELECT '목록 시험 ' || g, (array(SELECT code FROM categories ORDER BY code))"
            "[1 + g % (SELECT count(*) FROM categories)], "
            "CASE WHEN g % 7 = 0 THEN localtimestamp(0) END FROM generate_series(1, 5000) g; "
            "UPDATE shops SET deleted_at = localtimestamp(0) "
            "WHERE shop_code IN (SELECT min(shop_code) FROM shops "
            "WHERE category_code = category_at(3)); "
            "INSERT INTO power_links (shop_code, start_at, end_at) "
            "SELECT shop_code, '2026-01-01', '2026-02-01' FROM shops; ANALYZE")));
    }

    void categoryLookedUpOncePerList_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("shops") << QStringLiteral("bp_SelectShopData");
        QTest::newRow("power links") << QStringLiteral("bp_SelectPowerLink");
    }

    // The plan of the cursor the driver declares for the console's query:
    // no step filters its rows by calling the lookup again.
    void categoryLookedUpOncePerList()
    {
        QFETCH(QString, procedure);
        const QList<QStringList> plan =
            Query(m_session, QStringLiteral("EXPLAIN DECLARE c CURSOR WITH HOLD FOR "
                                            "SELECT * FROM %1(3)")
                                 .arg(procedure));
        QVERIFY(!plan.isEmpty());
        QStringList lines;
        for (const QStringList& row : plan)
            lines << row.value(0);
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("Filter:")) &&
                line.contains(QLatin1String("category_at")))
                QFAIL(qPrintable(QStringLiteral("the lookup is a filter of every row:\n") +
                                 lines.join(QLatin1Char('\n'))));
        }
    }

    void listsHoldTheCategorysLiveShops_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("position");
        const QString shops = QStringLiteral(
            "SELECT shop_code FROM shops WHERE deleted_at IS NULL AND category_code = "
            "(SELECT code FROM categories ORDER BY display_order, code OFFSET ? LIMIT 1) "
            "ORDER BY shop_code");
        const QString links = QStringLiteral(
            "SELECT p.power_link_code FROM power_links p JOIN shops s USING (shop_code) "
            "WHERE s.deleted_at IS NULL AND s.category_code = "
            "(SELECT code FROM categories ORDER BY display_order, code OFFSET ? LIMIT 1) "
            "ORDER BY p.ad_order, p.power_link_code");
        for (int position : {1, 3}) {
            QTest::addRow("shops, category %d", position)
                << QStringLiteral("bp_SelectShopData") << shops << position;
            QTest::addRow("power links, category %d", position)
                << QStringLiteral("bp_SelectPowerLink") << links << position;
        }
    }

    void listsHoldTheCategorysLiveShops()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, expected);
        QFETCH(int, position);
        // Read as the owner: the consoles' role reads no table.
        QString rows;
        QVERIFY(TestDatabase::Instance().Query(
            QString(expected).replace(QLatin1Char('?'), QString::number(position - 1)), &rows));
        QList<int> codes;
        for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            codes << row.toInt();
        QVERIFY(!codes.isEmpty());
        QCOMPARE(ListCodes(procedure, position), codes);
    }
};

QTEST_GUILESS_MAIN(TestCategoryLists)
#include "tst_categorylists.moc"
