// The statistics reports read day and month totals that triggers keep up
// as calls and payments change. Whatever the period and whatever happened
// to the rows, a report gives exactly what counting the rows themselves
// gives, and a period of whole days reads no call or payment at all.
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "support/OtherClient.h"
#include "support/PgCluster.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <vector>

namespace {

// Shops of three categories, one of them deleted and one of a category the
// reports do not list, with calls and payments from March 2019 to May 2020
// (years no demo row is in), on rows at midnight and at 23:59:59 too.
// test_plain_calls and test_plain_cash count the rows themselves.
const char* kFixtureSql = R"SQL(
INSERT INTO shops (shop_code, shop_name, phone, category_code, deleted_at) VALUES
    (9201, '통계 치킨', '0215550101', 12, NULL),
    (9202, '통계 피자', '0215550102', 7, NULL),
    (9203, '통계 중식', '0215550103', 31, '2020-03-01 10:00:00'),
    (9204, '통계 기타', '0215550104', 999, NULL),
    (9205, '통계 두번째 치킨', '0215550105', 12, NULL);
INSERT INTO customers (customer_code, customer_name, mobile) VALUES
    (90201, '통계 고객', '01055550101'),
    (90202, '떠나는 고객', '01055550102');

INSERT INTO calls (customer_code, shop_code, called_at)
SELECT 90201 + g % 2, 9201 + g % 5,
       timestamp '2019-03-01 00:00:00' + g * interval '2 hours 37 minutes 11 seconds'
  FROM generate_series(0, 4000) AS g;
INSERT INTO payments (shop_code, amount, paid_at)
SELECT 9201 + g % 5, 1000 + g % 17 * 500,
       timestamp '2019-03-01 00:00:00' + g * interval '5 hours 13 minutes 7 seconds'
  FROM generate_series(0, 2000) AS g;
INSERT INTO calls (customer_code, shop_code, called_at)
SELECT 90201, shop, at
  FROM unnest(ARRAY[9201, 9202, 9203, 9205]) AS shop,
       unnest(ARRAY[timestamp '2019-11-30 23:59:59', '2019-12-01 00:00:00',
                    '2019-12-31 00:00:00', '2019-12-31 23:59:59', '2020-01-01 00:00:00']) AS at;
INSERT INTO payments (shop_code, amount, paid_at)
SELECT shop, 7000, at
  FROM unnest(ARRAY[9201, 9202, 9203, 9205]) AS shop,
       unnest(ARRAY[timestamp '2019-11-30 23:59:59', '2019-12-01 00:00:00',
                    '2019-12-31 00:00:00', '2019-12-31 23:59:59', '2020-01-01 00:00:00']) AS at;
ANALYZE calls, payments;

CREATE FUNCTION test_plain_calls(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, call_count integer)
LANGUAGE sql STABLE AS $$
    SELECT c.code::integer, c.name,
           (SELECT count(*)::integer
              FROM calls k JOIN shops s ON s.shop_code = k.shop_code
             WHERE s.category_code = c.code
               AND k.called_at BETWEEN p_start::timestamp(0) AND p_end::timestamp(0))
      FROM categories c
     ORDER BY c.display_order, c.code;
$$;
CREATE FUNCTION test_plain_cash(p_start text, p_end text)
RETURNS TABLE (code integer, category_name text, amount bigint, payment_count integer)
LANGUAGE sql STABLE AS $$
    SELECT c.code::integer, c.name, coalesce(sum(p.amount), 0)::bigint,
           count(p.payment_code)::integer
      FROM categories c
      LEFT JOIN shops s ON s.category_code = c.code
      LEFT JOIN payments p ON p.shop_code = s.shop_code
                          AND p.paid_at BETWEEN p_start::timestamp(0) AND p_end::timestamp(0)
     GROUP BY c.code, c.name, c.display_order
     ORDER BY c.display_order, c.code;
$$;
-- Both reports against both counts, for checks inside a transaction.
CREATE FUNCTION test_reports_match(p_start text, p_end text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT (SELECT string_agg(r::text, ';') FROM bp_ReportCallList(p_start, p_end) r)
               = (SELECT string_agg(r::text, ';') FROM test_plain_calls(p_start, p_end) r)
       AND (SELECT string_agg(r::text, ';') FROM bp_ReportCashList(p_start, p_end) r)
               = (SELECT string_agg(r::text, ';') FROM test_plain_cash(p_start, p_end) r);
$$;
-- How many calls and payments both reports read over a period: what the
-- scans of the two tables and their indexes returned, counted by the
-- server's statistics of this transaction (the procedures are planned
-- inside, out of an outer plan's sight).
CREATE FUNCTION test_rows_read(p_start text, p_end text)
RETURNS bigint
LANGUAGE plpgsql AS $$
DECLARE
    v_before bigint;
BEGIN
    v_before := test_rows_scanned();
    PERFORM count(*) FROM bp_ReportCallList(p_start, p_end);
    PERFORM count(*) FROM bp_ReportCashList(p_start, p_end);
    RETURN test_rows_scanned() - v_before;
END $$;
CREATE FUNCTION test_rows_scanned()
RETURNS bigint
LANGUAGE sql VOLATILE AS $$
    SELECT sum(pg_stat_get_xact_tuples_returned(c.oid) + pg_stat_get_xact_tuples_fetched(c.oid))
           + (SELECT sum(pg_stat_get_xact_tuples_fetched(i.indexrelid)) FROM pg_index i
               WHERE i.indrelid IN ('calls'::regclass, 'payments'::regclass))
      FROM pg_class c WHERE c.oid IN ('calls'::regclass, 'payments'::regclass);
$$;
)SQL";

// A period as the console sends it, and the periods every change is
// checked over.
struct Period
{
    // Sent as text and cast to timestamp(0) by the counting functions, so a bare date is its
    // midnight. Both ends are inclusive, which is why a period that ends with a whole day is
    // written to 23:59:59.
    const char* start;
    const char* end;
};
// In order: the whole span of the fixture's rows, two whole months, part-days at both ends with
// whole days and months between, and a few hours inside one day. A change handled wrongly in only
// the day totals, the month totals or the part-day ends should show in at least one of them.
const Period kCheckedPeriods[] = {
    {"2019-03-01", "2020-05-31 23:59:59"},
    {"2019-11-01", "2019-12-31 23:59:59"},
    {"2019-10-15 13:30:00", "2020-01-02 09:15:00"},
    {"2019-12-31 08:00:00", "2019-12-31 20:00:00"},
};

} // namespace

// Compares bp_ReportCallList and bp_ReportCashList with test_plain_calls and test_plain_cash,
// which count the rows themselves. All tests share one session and one database, and Qt Test runs
// them in the order declared: the changes made in changesAreCounted stay, each data row building
// on the one before, and the last of them empties both tables. Tests that need the fixture's rows,
// such as wholeDaysReadNoRows, therefore have to stand before it.
class TestReportTotals : public QObject
{
    Q_OBJECT

private:
    CDatabaseSession m_session;
    // Filled by the handler set in initTestCase and compared with an empty list in cleanup.
    QStringList m_diagnostics;

    // Every row of a procedure over a period, its columns as texts; one row
    // "failed" when the call failed.
    QList<QStringList> Rows(const char* procedure, const QString& start, const QString& end,
                            int columns)
    {
        CStatement statement(m_session);
        // Every column is bound as text, so that rows of any procedure compare as plain string
        // lists. The count has to fit what the procedure returns: 3 for the calls, 4 for the
        // payments, 1 for test_rows_read.
        statement.BindColumns(std::vector<ColumnType>(size_t(columns), ColumnType::Text));
        if (!SQL_SUCCEEDED(
                m_session.ExecuteProcedure(statement, ProcedureCall(procedure, {start, end}))))
            return {{QStringLiteral("failed")}};
        QList<QStringList> rows;
        while (statement.Fetch()) {
            QStringList row;
            for (int column = 1; column <= columns; ++column)
                row << statement.Text(column);
            rows << row;
        }
        // The rows are read to the end and the statement closed before the next helper call uses
        // the same session; MatchesRows alone makes four such calls in a row.
        statement.Close();
        return rows;
    }

    QList<QStringList> Calls(const QString& start, const QString& end)
    {
        return Rows("bp_ReportCallList", start, end, 3);
    }
    QList<QStringList> Cash(const QString& start, const QString& end)
    {
        return Rows("bp_ReportCashList", start, end, 4);
    }

    // Both reports over a period, compared with counting the rows; false
    // (with the difference told) when they differ.
    bool MatchesRows(const QString& start, const QString& end)
    {
        const QList<QStringList> calls = Calls(start, end);
        const QList<QStringList> plainCalls = Rows("test_plain_calls", start, end, 3);
        const QList<QStringList> cash = Cash(start, end);
        const QList<QStringList> plainCash = Rows("test_plain_cash", start, end, 4);
        // The lists are compared whole, so the order of the categories, their names and the
        // categories with a count of 0 must agree too, not only the figures above zero.
        if (calls == plainCalls && cash == plainCash)
            return true;
        qWarning() << start << end << "calls" << calls << "counted" << plainCalls;
        qWarning() << start << end << "payments" << cash << "counted" << plainCash;
        return false;
    }

    // Both reports over every checked period, to tell whether a change moved
    // any figure.
    QList<QStringList> CheckedFigures()
    {
        // One flat list, calls and then payments for each period. It holds the category names as
        // well as the counts, so a renamed category also makes it differ.
        QList<QStringList> figures;
        for (const Period& period : kCheckedPeriods)
            figures += Calls(period.start, period.end) + Cash(period.start, period.end);
        return figures;
    }

    qint64 RowsRead(const QString& start, const QString& end)
    {
        // test_rows_read runs both reports between two readings of the transaction's scan counters
        // and returns the difference as one row of one column.
        const QList<QStringList> rows = Rows("test_rows_read", start, end, 1);
        return rows.size() == 1 && rows.first().size() == 1 ? rows.first().first().toLongLong()
                                                            : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        // Set before the session connects, so a message told while connecting is collected as
        // well.
        CDatabaseSession::SetDiagnosticsHandler(
            [this](const QString& text, CDatabaseSession::Notice) { m_diagnostics << text; });
        QVERIFY(ConnectTestSession(m_session));
    }

    // Qt Test runs this after every test function and after each of its data rows, so a report
    // that gives the right figures but causes a diagnostic still fails.
    void cleanup() { QCOMPARE(m_diagnostics, QStringList()); }

    void periodsCountAsTheRows_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Whether at least one category has a call in the period. Payments are not looked at for
        // this.
        QTest::addColumn<bool>("counts");
        const auto add = [](const char* name, const char* start, const char* end,
                            bool counts = true) {
            QTest::newRow(name) << QString::fromLatin1(start) << QString::fromLatin1(end) << counts;
        };
        add("whole days", "2019-10-15", "2020-02-10 23:59:59");
        add("whole months", "2019-04-01", "2020-02-29 23:59:59");
        // The fixture puts calls and payments on this day at exactly 00:00:00 and 23:59:59, so
        // losing either edge of the day changes the result.
        add("one whole day", "2019-12-31", "2019-12-31 23:59:59");
        add("part-day start", "2019-10-15 13:30:00", "2020-02-10 23:59:59");
        add("part-day end", "2019-10-15", "2020-02-10 09:15:00");
        add("both ends part-days", "2019-03-04 13:30:00", "2020-01-02 09:15:00");
        // The end is midnight at the start of 31 December, so that day gives only its 00:00:00
        // rows. Of the fixture's rows on the edges, those of 31 December 00:00:00 count and those
        // of 23:59:59 do not.
        add("end at midnight", "2019-12-01", "2019-12-31");
        // Two instants in two different days and months with no whole day between them. Four shops
        // have a call at each, so at least 8 calls count.
        add("one second of the day before", "2019-11-30 23:59:59", "2019-12-01 00:00:00");
        // Start and end lie in the same day. Adding a part-day for the start and another for the
        // end would count these rows twice.
        add("inside one day", "2019-12-31 08:00:00", "2019-12-31 20:00:00");
        add("across midnight", "2019-12-31 22:00:00", "2020-01-01 02:00:00");
        add("across a year's end", "2019-12-01", "2020-01-31 23:59:59");
        // A single instant still counts, since both ends are inclusive: four shops have a call at
        // exactly this midnight.
        add("start equal to end", "2020-01-01 00:00:00", "2020-01-01 00:00:00");
        // BETWEEN with its ends reversed matches nothing, so every category must show 0 rather
        // than a negative remainder of totals.
        add("start after end", "2020-01-02", "2020-01-01 23:59:59", false);
        add("nothing in it", "2018-01-01", "2018-12-31 23:59:59", false);
        add("the whole history", "2000-01-01", "2099-12-31 23:59:59");
        // PostgreSQL takes both words as timestamps before and after all others. They have no
        // calendar day or month, so there is no part-day to cut off at either end.
        add("without an end", "-infinity", "infinity");
    }

    // The reports give what counting the rows gives, for whole days and
    // months, part-days at either end, periods inside one day, and periods
    // that count nothing.
    void periodsCountAsTheRows()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, counts);
        QVERIFY(MatchesRows(start, end));
        // The period itself is no empty one by mistake.
        bool counted = false;
        // Index 2 is call_count. Without this check a period that missed all the rows would pass,
        // because the report and the count would agree on zeros.
        for (const QStringList& row : Calls(start, end))
            counted = counted || row.at(2) != QStringLiteral("0");
        QCOMPARE(counted, counts);
    }

    // A report reads the rows of its part-day ends only: a year of whole
    // days reads no call or payment.
    void wholeDaysReadNoRows()
    {
        // Twelve whole months, which month totals alone can cover. The next period begins on 2
        // April and ends on 30 January, so its first and last months need day totals.
        QCOMPARE(RowsRead("2019-03-01", "2020-02-29 23:59:59"), qint64(0));
        QCOMPARE(RowsRead("2019-04-02", "2020-01-30 23:59:59"), qint64(0));
        // 2019-04-01 from 13:30 and 2020-01-31 until 09:15: about 4 and 3.5
        // calls, 2 and 1.8 payments.
        const qint64 read = RowsRead("2019-04-01 13:30:00", "2020-01-31 09:15:00");
        // The period holds about 2,800 calls and 1,400 payments, so a report that scanned them
        // would be far over 20. The lower bound shows that the counters do see the part-day rows,
        // which gives the zeros above their meaning.
        QVERIFY2(read > 0 && read <= 20, qPrintable(QString::number(read)));
        // The server never compiles a report's plan: on a big service that
        // costs more than the scans.
        QString jitOff;
        // The names are in lower case because PostgreSQL folds unquoted names. A procedure with no
        // settings of its own has a NULL proconfig, which makes its text NULL; string_agg leaves
        // that out, and the comparison below fails.
        QVERIFY(TestDatabase::Instance().Query(
            QStringLiteral(
                "SELECT string_agg(proname || ':' || ('jit=off' = ANY(proconfig))::text, "
                "',' ORDER BY proname) FROM pg_proc "
                "WHERE proname IN ('bp_reportcalllist', 'bp_reportcashlist')"),
            &jitOff));
        QCOMPARE(jitOff, QStringLiteral("bp_reportcalllist:true,bp_reportcashlist:true"));
    }

    void changesAreCounted_data()
    {
        QTest::addColumn<QString>("change");
        // Whether the change must alter some figure or name in the checked periods. The false rows
        // guard against totals that shift when nothing counted has changed.
        QTest::addColumn<bool>("moves");
        const auto add = [](const char* name, const char* sql, bool moves = true) {
            QTest::newRow(name) << QString::fromUtf8(sql) << moves;
        };
        add("inserted",
            "INSERT INTO calls (customer_code, shop_code, called_at) VALUES"
            " (90201, 9201, '2019-12-31 00:00:00'), (90201, 9202, '2019-12-05 10:00:00'),"
            " (90202, 9201, '2019-11-12 23:59:59');"
            "INSERT INTO payments (shop_code, amount, paid_at) VALUES"
            " (9202, 15000, '2019-12-31 12:00:00'), (9201, 3000, '2019-11-30 23:59:59')");
        // Only sums move here, not the number of payments: the payment of 15000 inserted above
        // becomes 15700.
        add("amount changed", "UPDATE payments SET amount = amount + 700"
                              " WHERE shop_code = 9202 AND paid_at < '2020-01-01'");
        // Calls go forward and payments back. Forty days is longer than any month, so each moved
        // payment leaves its month's total as well as its day's.
        add("time moved to another day and month",
            "UPDATE calls SET called_at = called_at + interval '1 day 3 hours'"
            " WHERE shop_code = 9201 AND call_code % 3 = 0;"
            "UPDATE payments SET paid_at = paid_at - interval '40 days'"
            " WHERE shop_code = 9205 AND payment_code % 4 = 0");
        // Calls go from category 12 to 7 and payments from 12 to 31. The overall sums stay the
        // same, so only the split between categories can show a mistake. Shop 9203 has deleted_at
        // set and its rows count all the same.
        add("shop changed to one of another category",
            "UPDATE calls SET shop_code = 9202 WHERE shop_code = 9201 AND call_code % 5 = 1;"
            "UPDATE payments SET shop_code = 9203 WHERE shop_code = 9201"
            " AND payment_code % 5 = 1");
        // No call or payment is touched, yet the shop's whole history has to follow it from
        // category 12 to 7, because the count joins rows to the category the shop has now.
        add("the shop's category changed", "UPDATE shops SET category_code = 7"
                                           " WHERE shop_code = 9205");
        // Category 888 is not listed, so the shop's figures leave the reports. The next row brings
        // them back, which works only if its totals were not lost meanwhile.
        add("the shop's category changed to one not listed",
            "UPDATE shops SET category_code = 888 WHERE shop_code = 9202");
        add("the shop's category changed back",
            "UPDATE shops SET category_code = 7 WHERE shop_code = 9202");
        add("the shop deleted", "UPDATE shops SET deleted_at = '2020-06-01' WHERE shop_code = 9201",
            false);
        // The second statement sets payment_code to itself: the rows are updated although no value
        // changes, and taking them out and adding them again must come to nothing.
        add("a column not counted changed",
            "UPDATE calls SET customer_phone = '01000000000' WHERE shop_code = 9202;"
            "UPDATE payments SET payment_code = payment_code WHERE shop_code = 9202",
            false);
        add("deleted", "DELETE FROM calls WHERE shop_code = 9203 AND call_code % 2 = 0;"
                       "DELETE FROM payments WHERE shop_code = 9202 AND paid_at < '2019-12-15'");
        // Only the customer is named here. The figures can move only if the customer's calls go
        // too, and those deletions have to reach the totals like direct ones.
        add("the customer deleted with his calls",
            "DELETE FROM customers WHERE customer_code = 90202");
        // The name is a column of both reports, so the figures differ although no count does.
        add("the category's name changed",
            "UPDATE categories SET name = '치킨 전문' WHERE code = 12");
        // TRUNCATE fires no row triggers, so totals kept up only row by row would outlive the
        // rows. It stands last because the changes above need rows to work on.
        add("every row removed", "TRUNCATE calls, payments");
    }

    // Rows inserted, changed and deleted, and shops that change category,
    // are in the reports at once, and only where they belong.
    void changesAreCounted()
    {
        QFETCH(QString, change);
        QFETCH(bool, moves);
        const QList<QStringList> before = CheckedFigures();
        QVERIFY(TestDatabase::Instance().Exec(change));
        // Checked before the comparison with the rows: a statement that matched no row would leave
        // report and count in agreement and prove nothing.
        QCOMPARE(CheckedFigures() != before, moves);
        for (const Period& period : kCheckedPeriods)
            QVERIFY(MatchesRows(period.start, period.end));
    }

    // Inside the transaction that makes a change, the reports count it; a
    // change rolled back leaves every figure as it was.
    void rolledBackChangesLeaveNoTrace()
    {
        const QList<QStringList> before = CheckedFigures();
        // The check is written in SQL because it has to run between BEGIN and ROLLBACK, while the
        // change is uncommitted. Shop 9201 gets the calls of g = 0, 5, 10, 15 and 20, which are 0,
        // 15, 30, 45 and 60 hours after 2 December; the first four fall in the two days asked for,
        // so category 12 cannot be 0. The second period checked has part-day ends.
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(R"SQL(
BEGIN;
INSERT INTO calls (customer_code, shop_code, called_at)
SELECT 90201, 9201 + g % 5, timestamp '2019-12-02 00:00:00' + g * interval '3 hours'
  FROM generate_series(0, 20) AS g;
UPDATE shops SET category_code = 31 WHERE shop_code = 9205;
DO $$ BEGIN
    IF (SELECT call_count FROM bp_ReportCallList('2019-12-02', '2019-12-03 23:59:59')
         WHERE code = 12) = 0
       OR NOT test_reports_match('2019-11-01', '2019-12-31 23:59:59')
       OR NOT test_reports_match('2019-12-02 05:00:00', '2019-12-03 13:00:00') THEN
        RAISE EXCEPTION 'reports differ from the rows inside the transaction';
    END IF;
END $$;
ROLLBACK;
)SQL")));
        QCOMPARE(CheckedFigures(), before);
        for (const Period& period : kCheckedPeriods)
            QVERIFY(MatchesRows(period.start, period.end));
    }

    // Consoles and the ordering service write at the same time: rows of
    // several shops in one statement, in any order, while shops change
    // category. Nothing waits for ever, nothing fails, no count is lost.
    void concurrentWritersLoseNothing()
    {
        QVERIFY(TestDatabase::Instance().Exec(QStringLiteral(R"SQL(
INSERT INTO customers (customer_code, customer_name, mobile)
VALUES (90203, '동시 고객', '01055550103') ON CONFLICT DO NOTHING;
)SQL")));
        // With %1 as 0, even rounds write the shops in ascending order and odd ones in descending;
        // with 1 it is the other way round. Two writers in the same round thus touch the same
        // shops in opposite orders, which invites a deadlock if totals are locked in the order of
        // the rows. Each round commits by itself, which a DO block can do only outside an outer
        // transaction. One writer adds 450 calls and 300 payments.
        const QString writer = QStringLiteral(R"SQL(
DO $$ BEGIN
    FOR i IN 1 .. 150 LOOP
        INSERT INTO calls (customer_code, shop_code, called_at)
        SELECT 90203, shop, timestamp '2019-12-10 00:00:00' + (i % 48) * interval '1 hour'
          FROM unnest(CASE WHEN i % 2 = %1 THEN ARRAY[9201, 9202, 9205]
                           ELSE ARRAY[9205, 9202, 9201] END) AS shop;
        INSERT INTO payments (shop_code, amount, paid_at)
        SELECT shop, 1000 * i, timestamp '2019-12-10 12:00:00' + (i % 3) * interval '1 day'
          FROM unnest(CASE WHEN i % 2 = %1 THEN ARRAY[9205, 9201] ELSE ARRAY[9201, 9205] END)
               AS shop;
        COMMIT;
    END LOOP;
END $$;
)SQL");
        // Moves two of the shops being written to between categories, in one transaction per
        // round. Round 60 is even, so the shops end in categories 12 and 7.
        const QString mover = QStringLiteral(R"SQL(
DO $$ BEGIN
    FOR i IN 1 .. 60 LOOP
        UPDATE shops SET category_code = CASE WHEN i % 2 = 0 THEN 12 ELSE 44 END
         WHERE shop_code = 9205;
        UPDATE shops SET category_code = CASE WHEN i % 2 = 0 THEN 7 ELSE 31 END
         WHERE shop_code = 9202;
        COMMIT;
    END LOOP;
END $$;
)SQL");
        // The ordering service's connections, writing as the owner.
        OtherClient connections[4] = {OtherClient(kOwnerRole), OtherClient(kOwnerRole),
                                      OtherClient(kOwnerRole), OtherClient(kOwnerRole)};
        // All four are started before the output of any is asked for, so that their transactions
        // overlap.
        connections[0].Start(writer.arg(0));
        connections[1].Start(writer.arg(1));
        connections[2].Start(writer.arg(0));
        connections[3].Start(mover);
        for (OtherClient& connection : connections) {
            bool ran = false;
            const QString output = connection.Output(&ran);
            // If PostgreSQL breaks a deadlock by ending one of the transactions, that script
            // fails, and its output is shown as the reason.
            QVERIFY2(ran, qPrintable(output));
        }
        QVERIFY(MatchesRows(QStringLiteral("2019-12-01"), QStringLiteral("2019-12-31 23:59:59")));
        // The writers' calls lie on each hour of 10 and 11 December and their payments at noon on
        // 10, 11 and 12 December. This period cuts off the first five hours of calls and the last
        // noon, and has 11 December as its whole day.
        QVERIFY(MatchesRows(QStringLiteral("2019-12-10 05:00:00"),
                            QStringLiteral("2019-12-12 06:00:00")));
    }
};

QTEST_GUILESS_MAIN(TestReportTotals)
#include "tst_reporttotals.moc"
