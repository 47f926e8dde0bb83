// One press is one write: what the operator pressed while a save ran (the
// second click of a double-click, a click or Space on the button) is not
// carried out afterwards, nor the second click of a double-click that comes
// after a quick save has ended; what was typed meanwhile still arrives.
#include "app/TolvaneApp.h"
#include "db/Statement.h"
#include "dialogs/DlgCompanyCashList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QtTest>
#include <thread>

namespace {

constexpr int kShop = 9101;

int Movements()
{
    CStatement statement(ApplicationSession());
    statement.BindColumns(
        {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp});
    int count = 0;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedureReturnRows(
            statement, ProcedureCall(QStringLiteral("bp_SelectCashList"), {kShop})))) {
        while (statement.Fetch())
            ++count;
        statement.Close();
    }
    return count;
}

// What the sessions of this test's database are doing.
const QString kCreditWaits =
    QStringLiteral("EXISTS (SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                   "AND wait_event_type = 'Lock')");

// The test shop's balance dialog, shown with an amount typed.
bool ShowCharge(CDlgCompanyCashList& dialog, const QString& amount)
{
    dialog.m_nShopCode = kShop;
    dialog.m_strShopName = QStringLiteral("한번상회");
    if (!ShowActive(&dialog))
        return false;
    Item<QLineEdit>(dialog, CCashListDialog::IDC_AMOUNT)->setText(amount);
    return true;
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
        QVERIFY(ShowCharge(dialog, QStringLiteral("5000")));
        auto* charge = Item<QPushButton>(dialog, CCashListDialog::IDC_CHARGE);
        auto* memo = Item<QPlainTextEdit>(dialog, CCashListDialog::IDC_MEMO);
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

        {
            HeldByAnotherSession row(
                QStringLiteral("SELECT 1 FROM shops WHERE shop_code = %1 FOR UPDATE").arg(kShop));
            QVERIFY2(row.Held(), "the shop's row was not held");
            std::thread presser([&queued, &row] {
                // Once the credit waits for the row, the operator presses on;
                // then the row is let go.
                WaitUntilInDatabase(kCreditWaits);
                for (const auto& [receiver, event] : queued)
                    QCoreApplication::postEvent(receiver, event);
                row.Release();
            });
            QTest::mouseClick(charge, Qt::LeftButton);
            presser.join();
        }
        QTest::qWait(50);

        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(Movements(), 1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("입금x"));

        // The button works again for the next, deliberate press.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mouseClick(charge, Qt::LeftButton);
        QCOMPARE(Movements(), 2);
    }

    // A credit takes less than a double-click's two clicks apart: the second
    // click comes after the first one's call has ended, and is still the
    // same press. Deliberate presses a second apart each write.
    void aDoubleClickWritesOnce_data()
    {
        QTest::addColumn<int>("apart");
        QTest::addColumn<int>("written");
        QTest::newRow("two clicks 60 ms apart") << 60 << 1;
        QTest::newRow("two presses a second apart") << 1000 << 2;
    }

    void aDoubleClickWritesOnce()
    {
        QFETCH(int, apart);
        QFETCH(int, written);
        MessageBoxRecorder boxes;
        CDlgCompanyCashList dialog;
        QVERIFY(ShowCharge(dialog, QStringLiteral("100")));
        auto* charge = Item<QPushButton>(dialog, CCashListDialog::IDC_CHARGE);
        const int before = Movements();

        QTest::mouseClick(charge, Qt::LeftButton);
        QTest::qWait(apart);
        QTest::mouseClick(charge, Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(Movements(), before + written);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

    // The presses queued while a handler ran are dropped as the window's own
    // event loop delivers them: nothing at all is delivered inside the
    // press, and a letter typed meanwhile still arrives after it.
    void queuedPressesGoByWithoutANestedLoop()
    {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("저장"), &window);
        auto* edit = new QLineEdit(&window);
        QVERIFY(ShowActive(&window));
        edit->setFocus();
        int handled = 0;
        ConnectOnePress(button, button, [&] {
            ++handled;
            const QPointF centre = QRectF(button->rect()).center();
            const QPointF global = button->mapToGlobal(centre);
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                                global, Qt::LeftButton,
                                                                Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                                global, Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        });
        button->click();
        QCOMPARE(handled, 1);
        QCOMPARE(edit->text(), QString());
        QTest::qWait(50);
        QCOMPARE(edit->text(), QStringLiteral("x"));
        QCOMPARE(handled, 1);

        // Once by, presses count again.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(handled, 2);
    }

    // Work the handler handed off holds the press: the button takes no new
    // press until it lets go.
    void aHeldPressIgnoresTheNextUntilLetGo()
    {
        QPushButton button;
        int handled = 0;
        std::shared_ptr<void> hold;
        ConnectOnePress(&button, &button, [&] {
            ++handled;
            hold = HoldPress();
        });
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        button.click();
        QVERIFY(hold);
        QTest::qWait(interval + 20);
        button.click();
        QCOMPARE(handled, 1);
        hold.reset();
        QTest::qWait(interval + 20);
        button.click();
        QCOMPARE(handled, 2);
        QVERIFY(!HoldPress());
    }
};

QTEST_MAIN(TestOnePress)
#include "tst_onepress.moc"
