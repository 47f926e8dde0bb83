// One clock: a server whose sessions are in UTC, a console in New York, and
// every window showing the same moment in the console's local time; rows
// written before the moments were kept show the wall-clock time they were
// written with, read in the zone it was written in.
#include "app/TolvaneApp.h"
#include "core/Timestamps.h"
#include "core/report/ReportRecordItem.h"
#include "db/SessionTimeZone.h"
#include "db/Statement.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCompanyCashList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <ctime>

namespace {

constexpr int kShop = 9101;
constexpr int kCustomer = 39101;
constexpr int kLegacyRecord = 99101; // the row code of a history record

// Written in UTC, the server's zone, before the upgrade; 07:05 in New York.
const QString kLegacyWall = QStringLiteral("2026-12-01 12:05:00");
const QString kLegacyShown = QStringLiteral("2026-12-01 07:05:00");

const char kFixtureSql[] = R"SQL(
UPDATE console_settings SET value = 'UTC' WHERE key = 'wall_clock_time_zone';
INSERT INTO shops (shop_code, shop_name, phone, cash_balance) VALUES (9101, '시계상회', '0212345678', 1000);
-- As the first release wrote them: a wall-clock time and no moment.
ALTER TABLE customers DISABLE TRIGGER customers_moments;
ALTER TABLE cash_movements DISABLE TRIGGER cash_movements_moments;
ALTER TABLE point_movements DISABLE TRIGGER point_movements_moments;
ALTER TABLE calls DISABLE TRIGGER calls_moments;
ALTER TABLE bad_customers DISABLE TRIGGER bad_customers_moments;
INSERT INTO customers (customer_code, customer_name, mobile, registered_at, registered_moment)
VALUES (39101, '시계고객', '01012340000', '2026-12-01 12:05:00', NULL);
INSERT INTO cash_movements (shop_code, amount, balance, memo, moved_at, moved_moment)
VALUES (9101, 1000, 1000, '이전', '2026-12-01 12:05:00', NULL);
INSERT INTO point_movements (customer_code, amount, balance, memo, moved_at, moved_moment)
VALUES (39101, 0, 0, '이전', '2026-12-01 12:05:00', NULL);
INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, called_at, called_moment)
VALUES (39101, 9101, '01012340000', '0212345678', '2026-12-01 12:05:00', NULL);
INSERT INTO bad_customers (shop_code, customer_code, reason, registered_at, registered_moment)
VALUES (9101, 39101, '이전', '2026-12-01 12:05:00', NULL);
ALTER TABLE customers ENABLE TRIGGER customers_moments;
ALTER TABLE cash_movements ENABLE TRIGGER cash_movements_moments;
ALTER TABLE point_movements ENABLE TRIGGER point_movements_moments;
ALTER TABLE calls ENABLE TRIGGER calls_moments;
ALTER TABLE bad_customers ENABLE TRIGGER bad_customers_moments;
-- A record of the history from before it kept the server's time.
INSERT INTO change_history (changed_at, recorded_at, table_name, row_code, action, shop_code,
                            after_values)
VALUES ('2026-12-01 12:05:00', NULL, 'cash_movements', 99101, 'insert', 9101,
        '{"amount": 1000, "moved_at": "2026-12-01T12:05:00"}');
)SQL";

QList<QStringList> Rows(const CReportGrid* grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        QStringList cells;
        const CReportRecord* record = grid->GetRowRecord(row);
        for (int item = 0; item < record->GetItemCount(); ++item)
            cells << record->GetItem(item)->GetCaption();
        rows << cells;
    }
    return rows;
}

QDateTime Shown(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The time column of every row a list procedure gives, as the console reads
// it, oldest last.
QStringList Times(const ProcedureCall& call, int columns, bool returnRows)
{
    std::vector<ColumnType> types(size_t(columns - 1), ColumnType::Text);
    types.push_back(ColumnType::Timestamp);
    CStatement statement(ApplicationSession());
    statement.BindColumns(types);
    QStringList times;
    const int rc = returnRows ? ApplicationSession().ExecuteProcedureReturnRows(statement, call)
                              : ApplicationSession().ExecuteProcedure(statement, call);
    if (SQL_SUCCEEDED(rc)) {
        while (statement.Fetch())
            times << TimestampToDateTime(statement.Timestamp(columns))
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        statement.Close();
    }
    return times;
}

} // namespace

class TestOneClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TZ", "America/New_York");
        tzset();
        // The server gives its sessions UTC, as most hosted servers do.
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("ALTER DATABASE \"%1\" SET TimeZone = 'UTC'")
                .arg(TestDatabase::Instance().Name())));
        QVERIFY(TestDatabase::Instance().Exec(QString::fromUtf8(kFixtureSql)));
        QString zone;
        QVERIFY(TestDatabase::Instance().Query(QStringLiteral("SHOW TimeZone"), &zone));
        QCOMPARE(zone.trimmed(), QStringLiteral("UTC"));
        QVERIFY(ConnectApplication());
    }

    // Every list of business times shows the old rows in the console's zone.
    void rowsWrittenBeforeShowTheirTimeInTheirZone_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("returnRows");
        QTest::newRow("shop balance") << "bp_SelectCashList" << kShop << 4 << true;
        QTest::newRow("customer points") << "bp_SelectCustomerCashList" << kCustomer << 4 << true;
        QTest::newRow("shop calls") << "bp_SelectCallList" << kShop << 5 << false;
        QTest::newRow("customer calls") << "bp_SelectCustomerCallList" << kCustomer << 5 << false;
        QTest::newRow("bad customers") << "bp_SelectBadCustomer" << kShop << 5 << true;
    }

    void rowsWrittenBeforeShowTheirTimeInTheirZone()
    {
        QFETCH(QString, procedure);
        QFETCH(int, code);
        QFETCH(int, columns);
        QFETCH(bool, returnRows);
        QCOMPARE(Times(ProcedureCall(procedure, {code}), columns, returnRows).value(0),
                 kLegacyShown);
    }

    void customersRegisteredBeforeShowTheirTimeInTheirZone()
    {
        QCOMPARE(
            Times(ProcedureCall(QStringLiteral("bp_FindCustomer"), {1, QStringLiteral("시계고객")}),
                  5, true),
            QStringList{kLegacyShown});
        // The customer list: its seventh column.
        CStatement statement(ApplicationSession());
        statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Text,
                               ColumnType::Long, ColumnType::Long, ColumnType::Long,
                               ColumnType::Timestamp});
        QVERIFY(SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("bp_SelectCustomer")))));
        QString shown;
        while (statement.Fetch())
            if (statement.Long(1) == kCustomer)
                shown = TimestampToDateTime(statement.Timestamp(7))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        statement.Close();
        QCOMPARE(shown, kLegacyShown);
    }

    // A credit made here shows the same time in the balance list and the
    // change history (the moment, in New York's time), and keeps writing
    // the service's wall-clock time (UTC) for the statistics and the peers.
    void aCreditShowsOneTimeInEveryWindow()
    {
        MessageBoxRecorder boxes;
        CDlgCompanyCashList cash;
        cash.m_nShopCode = kShop;
        cash.m_strShopName = QStringLiteral("시계상회");
        QVERIFY(ShowActive(&cash));
        QVERIFY(WaitForLists());
        Item<QLineEdit>(cash, CCashListDialog::IDC_AMOUNT)->setText(QStringLiteral("5000"));
        Item<QPlainTextEdit>(cash, CCashListDialog::IDC_MEMO)->setPlainText(QStringLiteral("충전"));
        Item<QPushButton>(cash, CCashListDialog::IDC_CHARGE)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList());
        const QList<QStringList> movements = Rows(cash.m_wndCashList);
        QCOMPARE(movements.size(), 2);
        QCOMPARE(movements.at(0).mid(1, 2), (QStringList{"5,000", "6,000"}));
        QCOMPARE(movements.at(1).at(0), kLegacyShown);
        const QString credited = movements.at(0).at(0);
        const qint64 skew = Shown(credited).secsTo(QDateTime::currentDateTime());
        QVERIFY2(qAbs(skew) < 120, qPrintable(credited));
        cash.close();

        CDlgChangeHistory history(CDlgChangeHistory::Subject::Shop);
        history.m_nCode = kShop;
        history.m_strName = QStringLiteral("시계상회");
        QVERIFY(ShowActive(&history));
        QVERIFY(WaitForLists());
        const QList<QStringList> changes = Rows(history.m_wndHistoryList);
        QVERIFY(changes.size() >= 3);
        QCOMPARE(changes.at(0).at(0), credited);
        QCOMPARE(changes.at(0).at(3), QStringLiteral("변동"));
        // The movement's own time among its values, the same.
        QVERIFY2(changes.at(0).at(5).contains(QStringLiteral("일시: ") + credited),
                 qPrintable(changes.at(0).at(5)));
        // The record from before the history kept the server's time.
        const auto legacy =
            std::find_if(changes.cbegin(), changes.cend(), [](const QStringList& row) {
                return row.at(2) == QStringLiteral("충전금 %1").arg(kLegacyRecord);
            });
        QVERIFY(legacy != changes.cend());
        QCOMPARE(legacy->at(0), kLegacyShown);
        history.close();

        QString wall;
        QVERIFY(TestDatabase::Instance().Query(
            QStringLiteral("SELECT abs(extract(epoch FROM moved_at - (moved_moment AT TIME ZONE "
                           "'UTC'))) < 1 FROM cash_movements WHERE shop_code = %1 "
                           "AND moved_moment IS NOT NULL")
                .arg(kShop),
            &wall));
        QCOMPARE(wall.trimmed(), QStringLiteral("t"));
    }

    // The ordering service writes calls without the moments: they are given
    // the server's clock, or the moment of the wall-clock time it names.
    void callsOfTheOrderingServiceShowInLocalTime()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO calls (customer_code, shop_code, customer_phone, "
                           "shop_phone) VALUES (%1, %2, '01012340000', '0212345678'); "
                           "INSERT INTO calls (customer_code, shop_code, customer_phone, "
                           "shop_phone, called_at) VALUES (%1, %2, '01012340000', '0212345678', "
                           "'2027-01-02 03:00:00')")
                .arg(kCustomer)
                .arg(kShop)));
        const QStringList times =
            Times(ProcedureCall(QStringLiteral("bp_SelectCallList"), {kShop}), 5, false);
        QCOMPARE(times.size(), 3);
        const qint64 skew = Shown(times.at(0)).secsTo(QDateTime::currentDateTime());
        QVERIFY2(qAbs(skew) < 120, qPrintable(times.at(0)));
        QCOMPARE(times.mid(1), (QStringList{"2027-01-01 22:00:00", kLegacyShown}));
    }

    // A system that names no zone gives the session its offset now, in the
    // form the server reads (POSIX's, whose sign is west of Greenwich).
    void fixedOffsetsAreReadAsMeant_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::newRow("Seoul") << 9 * 3600;
        QTest::newRow("New York in winter") << -5 * 3600;
        QTest::newRow("India") << 5 * 3600 + 1800;
        QTest::newRow("Nepal") << 5 * 3600 + 2700;
        QTest::newRow("Newfoundland") << -(3 * 3600 + 1800);
        QTest::newRow("UTC") << 0;
    }

    void fixedOffsetsAreReadAsMeant()
    {
        QFETCH(int, seconds);
        QString offset;
        QVERIFY(TestDatabase::Instance().Query(
            QStringLiteral("SET TimeZone = '%1'; SELECT extract(timezone FROM now())::integer")
                .arg(FixedOffsetTimeZoneName(seconds)),
            &offset));
        QCOMPARE(offset.trimmed().toInt(), seconds);
    }

    // The clock is set to the server's time as the console's local time.
    void theServersTimeIsTheConsolesLocalTime()
    {
        CStatement statement(ApplicationSession());
        statement.BindColumns({ColumnType::Short, ColumnType::Timestamp});
        QVERIFY(SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall(QStringLiteral("bp_GetVersion")))));
        QVERIFY(statement.Fetch());
        const QDateTime server = TimestampToTime(statement.Timestamp(2));
        statement.Close();
        const qint64 skew = server.secsTo(CurrentTimeToTheSecond());
        QVERIFY2(qAbs(skew) < 60, qPrintable(server.toString(Qt::ISODate)));
    }
};

QTEST_MAIN(TestOneClock)
#include "tst_oneclock.moc"
