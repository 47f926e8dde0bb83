// One press is one write: what the operator pressed while a save ran (the
// second click of a double-click, a click or Space on the button) is not
// carried out afterwards, and what was typed meanwhile still arrives.
#include "app/TolvaneApp.h"
#include "db/Statement.h"
#include "dialogs/DlgCompanyCashList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <thread>

namespace {

constexpr int kShop = 9101;

int Movements()
{
    CStatement statement(theApp);
    statement.BindColumns(
        {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp});
    int count = 0;
    if (SQL_SUCCEEDED(theApp.ExecuteProcedureReturnRows(
            statement, ProcedureCall(QStringLiteral("bp_SelectCashList"), {kShop})))) {
        while (statement.Fetch())
            ++count;
        statement.Close();
    }
    return count;
}

// Another session holds the shop's row for `seconds`, so that a credit waits
// for it; returns once the row is held.
std::thread HoldShopRow(double seconds)
{
    std::thread holder([seconds] {
        TestDatabase::Instance().Exec(
            QStringLiteral("BEGIN; SELECT 1 FROM shops WHERE shop_code = %1 FOR UPDATE; "
                           "SELECT pg_sleep(%2); COMMIT;")
                .arg(kShop)
                .arg(seconds));
    });
    TestDatabase::Instance().Exec(
        QStringLiteral("DO $$ BEGIN FOR i IN 1..500 LOOP "
                       "IF EXISTS (SELECT 1 FROM pg_locks l JOIN pg_stat_activity a USING (pid) "
                       "WHERE a.query LIKE '%%FOR UPDATE%%' AND l.locktype = 'transactionid' "
                       "AND l.pid <> pg_backend_pid()) THEN RETURN; END IF; "
                       "PERFORM pg_sleep(0.01); END LOOP; END $$"));
    return holder;
}

} // namespace

class TestOnePress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO shops (shop_code, shop_name, phone) "
                           "VALUES (%1, '한번상회', '0212345678')")
                .arg(kShop)));
    }

    void pressesDuringACreditAreDropped()
    {
        MessageBoxRecorder boxes;
        CDlgCompanyCashList dialog;
        dialog.m_nShopCode = kShop;
        dialog.m_strShopName = QStringLiteral("한번상회");
        QVERIFY(ShowActive(&dialog));
        auto* charge = Item<QPushButton>(dialog, CCashListDialog::IDC_CHARGE);
        auto* memo = Item<QPlainTextEdit>(dialog, CCashListDialog::IDC_MEMO);
        Item<QLineEdit>(dialog, CCashListDialog::IDC_AMOUNT)->setText(QStringLiteral("5000"));
        memo->setPlainText(QStringLiteral("입금"));
        memo->moveCursor(QTextCursor::End);

        // What the operator does while the credit waits: the second click of
        // a double-click, Space on the button, and one more letter of memo.
        const QPointF centre = QRectF(charge->rect()).center();
        const QPointF global = charge->mapToGlobal(centre);
        QList<QPair<QObject*, QEvent*>> queued{
            {charge, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                     Qt::LeftButton, Qt::NoModifier)},
            {charge, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                     Qt::NoButton, Qt::NoModifier)},
            {charge, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ")},
            {charge, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ")},
            {memo, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x")},
        };

        std::thread holder = HoldShopRow(1.0);
        std::thread presser([&queued] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (const auto& [receiver, event] : queued)
                QCoreApplication::postEvent(receiver, event);
        });
        QTest::mouseClick(charge, Qt::LeftButton);
        presser.join();
        holder.join();
        QTest::qWait(50);

        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(Movements(), 1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("입금x"));

        // The button works again for the next, deliberate press.
        QTest::mouseClick(charge, Qt::LeftButton);
        QCOMPARE(Movements(), 2);
    }
};

QTEST_MAIN(TestOnePress)
#include "tst_onepress.moc"
