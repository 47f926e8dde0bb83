// The power-link editor against the reference database.
#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "db/Statement.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The defaults stand for a link that was not found: a shop code of 0, null texts and -1 in the two
// numbers, which none of the expected values below match. A lookup that fails therefore shows up
// as a failed comparison.
struct StoredLink
{
    int shopCode = 0;
    QString start, end;
    int advertise = -1, order = -1;
};

// The power link as the database keeps it, read the way the shop view does.
StoredLink ReadLink(int code)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Text,
                           ColumnType::Long, ColumnType::Timestamp, ColumnType::Timestamp,
                           ColumnType::Long, ColumnType::Long});
    StoredLink link;
    if (!SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectPowerLink", {0}))))
        return link;
    auto text = [](const SQL_TIMESTAMP_STRUCT& t) {
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second))
            .toString("yyyy-MM-dd HH:mm:ss");
    };
    while (statement.Fetch()) {
        if (statement.Long(1) == code)
            link = {statement.Long(2), text(statement.Timestamp(6)), text(statement.Timestamp(7)),
                    statement.Long(8), statement.Long(9)};
    }
    statement.Close();
    return link;
}

int LatestLinkOf(int shopCode)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Long});
    int latest = 0;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectPowerLink", {0})))) {
        while (statement.Fetch())
            if (statement.Long(2) == shopCode)
                latest = std::max(latest, statement.Long(1));
        statement.Close();
    }
    return latest;
}

} // namespace

class TestDlgSetPowerLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ConnectApplication()); }

    void newLinkKeepsConstructionTime_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("flag off") << false;
        QTest::newRow("flag on") << true;
    }

    void newLinkKeepsConstructionTime()
    {
        QFETCH(bool, checked);
        MessageBoxRecorder boxes;
        CDlgSetPowerLink dialog;
        dialog.m_nShopCode = 5;
        dialog.m_strShopName = QStringLiteral("피자나라 치킨공주");
        // Taken before the dialog runs, because the saved start must equal this moment and not the
        // moment of saving.
        const QDateTime made = dialog.m_dtStart;
        QCOMPARE(made.date(), QDate::currentDate());
        QCOMPARE(made.time().msec(), 0); // the stored text has whole seconds
        QCOMPARE(dialog.m_dtEnd, made);

        const QDate firstOfNextMonth = made.date().addMonths(1).addDays(1 - made.date().day());
        // exec() blocks until the dialog closes, so the operator's steps are queued first and run
        // inside its event loop. A failed QCOMPARE in here leaves just the lambda and skips the
        // save; the second timer then closes the dialog so that the test can end.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_SHOP_NAME)->text(),
                     dialog.m_strShopName);
            QCOMPARE(dialog.GetDlgItem<QDateTimeEdit>(CDlgSetPowerLink::IDC_START)->date(),
                     made.date());
            dialog.GetDlgItem<QDateTimeEdit>(CDlgSetPowerLink::IDC_END)->setDate(firstOfNextMonth);
            dialog.GetDlgItem<QCheckBox>(CDlgSetPowerLink::IDC_ADVERTISE)->setChecked(checked);
            auto* order = dialog.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_AD_ORDER);
            order->clear();
            // Typed as key presses because setText() would bypass a validator on the field. The
            // "a" must be dropped, leaving "12".
            QTest::keyClicks(order, "1a2"); // digits only
            QCOMPARE(order->text(), QStringLiteral("12"));
            dialog.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE)->click();
        });
        QTimer::singleShot(10000, &dialog, &QDialog::reject); // a failed check above
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(boxes.Texts(), QStringList{"저장되었습니다."});

        const StoredLink link = ReadLink(LatestLinkOf(5));
        QCOMPARE(link.shopCode, 5);
        QCOMPARE(link.start, made.toString("yyyy-MM-dd HH:mm:ss"));
        // setDate() changes the date and leaves the time of day, so the end is the new date at the
        // time the dialog was made.
        QCOMPARE(link.end,
                 QDateTime(firstOfNextMonth, made.time()).toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(link.advertise, checked ? 1 : 0);
        QCOMPARE(link.order, 12);
    }

    void editKeepsStoredTime()
    {
        MessageBoxRecorder boxes;
        const int code = LatestLinkOf(1);
        QVERIFY(code > 0);
        CDlgSetPowerLink dialog;
        dialog.m_nShopCode = 1;
        dialog.m_nPowerLinkCode = code;
        dialog.m_dtStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0));
        dialog.m_dtEnd = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
        dialog.m_nAdvertise = 1;
        dialog.m_nAdOrder = 4;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(dialog.GetDlgItem<QCheckBox>(CDlgSetPowerLink::IDC_ADVERTISE)->isChecked());
            QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_AD_ORDER)->text(), "4");
            dialog.GetDlgItem<QDateTimeEdit>(CDlgSetPowerLink::IDC_START)
                ->setDate(QDate(2026, 3, 15));
            WaitPastDroppedPresses();
            QTest::keyClick(dialog.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE),
                            Qt::Key_Return);
        });
        QTimer::singleShot(10000, &dialog, &QDialog::reject); // a failed check above
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        const StoredLink link = ReadLink(code);
        QCOMPARE(link.start, QStringLiteral("2026-03-15 00:00:00"));
        QCOMPARE(link.end, QStringLiteral("2026-03-31 23:59:59"));
        QCOMPARE(link.advertise, 1);
        QCOMPARE(link.order, 4);
    }

    void wallClockTimeInDaylightSavingGap()
    {
        // A session in a zone with daylight saving: 02:30 on the day the
        // clocks spring forward does not exist there, yet the console means
        // the wall-clock time it shows.
        const QString database = TestDatabase::Instance().Name();
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("ALTER DATABASE %1 SET timezone = 'Europe/Berlin'").arg(database)));
        const auto reconnect = [] {
            ApplicationSession().DisconnectDatabase();
            ApplicationSession().ConnectDatabase();
        };
        reconnect();
        const auto restore = qScopeGuard([&] {
            TestDatabase::Instance().Exec(
                QStringLiteral("ALTER DATABASE %1 RESET timezone").arg(database));
            reconnect();
        });
        QVERIFY(ApplicationSession().IsConnected());

        MessageBoxRecorder boxes;
        CDlgSetPowerLink dialog;
        dialog.m_nShopCode = 3;
        dialog.m_dtStart = QDateTime(QDate(2025, 3, 30), QTime(2, 30, 0));
        dialog.m_dtEnd = QDateTime(QDate(2025, 3, 30), QTime(2, 59, 59));
        QTimer::singleShot(0, &dialog, [&] {
            dialog.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE)->click();
        });
        QTimer::singleShot(10000, &dialog, &QDialog::reject); // a failed save above
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        const StoredLink link = ReadLink(LatestLinkOf(3));
        QCOMPARE(link.start, QStringLiteral("2025-03-30 02:30:00"));
        QCOMPARE(link.end, QStringLiteral("2025-03-30 02:59:59"));
    }

    void emptyOrderIsRefused()
    {
        MessageBoxRecorder boxes;
        const int before = LatestLinkOf(2);
        CDlgSetPowerLink dialog;
        dialog.m_nShopCode = 2;
        // Shown without exec(), so the checks can follow in line. The window must be active, or
        // focusWidget() below could not report the order field.
        QVERIFY(ShowActive(&dialog));
        auto* order = dialog.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_AD_ORDER);
        order->clear();
        dialog.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"정수를 입력하십시오."});
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog that has not ended, so it says something here
        // only together with the visible window.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget(), order);
        QCOMPARE(LatestLinkOf(2), before);
    }

    void failedSaveKeepsDialogOpen()
    {
        MessageBoxRecorder boxes;
        CDlgSetPowerLink dialog;
        dialog.m_nShopCode = 999999; // no such shop: the database refuses
        dialog.m_nAdOrder = 3;
        QVERIFY(ShowActive(&dialog));
        dialog.GetDlgItem<QCheckBox>(CDlgSetPowerLink::IDC_ADVERTISE)->setChecked(true);
        dialog.GetDlgItem<QPushButton>(CDlgSetPowerLink::IDC_SAVE)->click();
        QCOMPARE(boxes.Texts(), QStringList{"저장 중 오류가 발생했습니다."});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.GetDlgItem<QCheckBox>(CDlgSetPowerLink::IDC_ADVERTISE)->isChecked());
        QCOMPARE(dialog.GetDlgItem<QLineEdit>(CDlgSetPowerLink::IDC_AD_ORDER)->text(), "3");
        QVERIFY(ApplicationSession().IsConnected());
    }
};

QTEST_MAIN(TestDlgSetPowerLink)
#include "tst_dlgsetpowerlink.moc"
