// Correcting a mistaken movement of a shop's balance or a customer's points
// from the movement's row: "정정" asks for the reason, records a movement of
// the opposite amount that names the corrected one, and the list shows both
// at the operator's place; a movement is corrected once, a correction never;
// without the money right the entry is disabled. Against the reference
// database, whose procedures refuse the same.
#include "app/TolvaneApp.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCorrectMovement.h"
#include "dialogs/DlgCustomerCashList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

const int kShop = 9401;
const int kCustomer = 99401;
const QString kCorrect = QStringLiteral("정정");

// One row's first column, as another client reads it.
QString Scalar(const QString& sql)
{
    QString rows;
    if (!TestDatabase::Instance().Query(sql, &rows))
        return QStringLiteral("error: ") + rows;
    return rows.section(QLatin1Char('\n'), 0, 0);
}

QString Table(bool shop)
{
    return shop ? QStringLiteral("cash_movements") : QStringLiteral("point_movements");
}

QString Owner(bool shop)
{
    return shop ? QStringLiteral("shop_code = %1").arg(kShop)
                : QStringLiteral("customer_code = %1").arg(kCustomer);
}

// Records a credit as another console would; its movement's code.
int Credit(bool shop, int amount, const QString& memo)
{
    const QString sql = shop ? QStringLiteral("SELECT bp_SetCompanyCash(%1, %2, '%3')")
                             : QStringLiteral("SELECT bp_SetCustomerCash(%1, %2, '%3')");
    return Scalar(sql.arg(shop ? kShop : kCustomer).arg(amount).arg(memo)).toInt();
}

std::unique_ptr<CCashListDialog> CashList(bool shop)
{
    if (shop) {
        auto dialog = std::make_unique<CDlgCompanyCashList>();
        dialog->m_nShopCode = kShop;
        dialog->m_strShopName = QStringLiteral("정정상회");
        return dialog;
    }
    auto dialog = std::make_unique<CDlgCustomerCashList>();
    dialog->m_nCustomerCode = kCustomer;
    dialog->m_strCustomerName = QStringLiteral("김정정");
    return dialog;
}

// The grid's rows as "amount|memo".
QStringList Rows(const CReportGrid* grid)
{
    QStringList rows;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        rows << grid->model()->index(row, 1).data().toString() + QLatin1Char('|') +
                    grid->model()->index(row, 3).data().toString();
    return rows;
}

enum class Entry
{
    Missing,
    Disabled,
    Enabled,
};

// Opens the row menu of displayed row `row` from the keyboard, as the menu
// key does, and says how "정정" is there; chooses it when `choose` and it
// is enabled (the command runs once the menu has closed).
Entry RowEntry(CReportGrid* grid, int row, bool choose = false)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    Entry entry = Entry::Missing;
    QTimer::singleShot(0, grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == kCorrect) {
                entry = action->isEnabled() ? Entry::Enabled : Entry::Disabled;
                if (choose && entry == Entry::Enabled) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), grid->mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(grid, &event);
    return entry;
}

void CashTwins()
{
    QTest::addColumn<bool>("shop");
    QTest::newRow("shop balance") << true;
    QTest::newRow("customer points") << false;
}

} // namespace

class TestCashCorrection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(ConnectApplication());
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO shops (shop_code, shop_name, phone) "
                           "VALUES (%1, '정정상회', '0212345678');"
                           "INSERT INTO customers (customer_code, customer_name, mobile) "
                           "VALUES (%2, '김정정', '01055556666')")
                .arg(kShop)
                .arg(kCustomer)));
    }

    void init()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("DELETE FROM cash_movements WHERE shop_code = %1;"
                           "DELETE FROM point_movements WHERE customer_code = %2;"
                           "UPDATE shops SET cash_balance = 0 WHERE shop_code = %1;"
                           "UPDATE customers SET point_balance = 0 WHERE customer_code = %2")
                .arg(kShop)
                .arg(kCustomer)));
    }

    void correctsFromTheRowMenu_data() { CashTwins(); }

    void correctsFromTheRowMenu()
    {
        QFETCH(bool, shop);
        const int mistake = Credit(shop, 50000, QStringLiteral("잘못 충전"));
        const int next = Credit(shop, 3000, QStringLiteral("다음 충전"));
        QVERIFY(mistake > 0 && next > mistake);

        MessageBoxRecorder boxes;
        ModalDriver driver;
        QStringList asked;
        bool blankRefused = false;
        driver.handlers["CDlgCorrectMovement"] = [&](QDialog* d) {
            asked << Item<QLabel>(*d, CDlgCorrectMovement::IDC_MOVEMENT)->text()
                  << Item<QLabel>(*d, CDlgCorrectMovement::IDC_CORRECTION)->text();
            // A blank reason is refused in the dialog, which stays.
            auto* reason = Item<QLineEdit>(*d, CDlgCorrectMovement::IDC_REASON);
            reason->setText(QStringLiteral("  "));
            Item<QPushButton>(*d, CDlgCorrectMovement::IDC_CORRECT)->click();
            blankRefused = d->isVisible() && d->result() != QDialog::Accepted;
            reason->setText(QStringLiteral("5,000 대신 50,000 충전"));
            Item<QPushButton>(*d, CDlgCorrectMovement::IDC_CORRECT)->click();
        };
        auto dialog = CashList(shop);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        CReportGrid* grid = dialog->m_wndCashList;
        QCOMPARE(Rows(grid), (QStringList{"3,000|다음 충전", "50,000|잘못 충전"}));

        QCOMPARE(RowEntry(grid, 1, true), Entry::Enabled);
        QTRY_COMPARE(boxes.Texts(), (QStringList{QStringLiteral("정정 사유를 입력하십시오."),
                                                 QStringLiteral("정정되었습니다.")}));
        QVERIFY(WaitForLists());
        QVERIFY(blankRefused);
        QCOMPARE(asked.value(0).section(QLatin1Char(' '), -1), QStringLiteral("50,000"));
        QVERIFY(asked.value(1).startsWith(QStringLiteral("-50,000")));

        // Stored: a movement of the opposite amount naming the mistake, its
        // reason as memo; nothing deleted.
        QCOMPARE(Scalar(QStringLiteral("SELECT string_agg(amount || ':' || memo || ':' || "
                                       "coalesce(corrects, 0), ',' ORDER BY movement_code) "
                                       "FROM %1 WHERE %2")
                            .arg(Table(shop), Owner(shop))),
                 QStringLiteral("50000:잘못 충전:0,3000:다음 충전:0,-50000:5,000 대신 50,000 "
                                "충전:%1")
                     .arg(mistake));
        // Shown both, with the balance read again, at the operator's place.
        QCOMPARE(Item<QLineEdit>(*dialog, CCashListDialog::IDC_BALANCE)->text(),
                 QStringLiteral("3,000"));
        const QStringList rows = Rows(grid);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("-50,000|[정정] 5,000 대신 50,000 충전"));
        QCOMPARE(rows[1], QStringLiteral("3,000|다음 충전"));
        const QString correctedAt = grid->model()->index(0, 0).data().toString();
        QCOMPARE(rows[2], QStringLiteral("50,000|[정정됨 %1] 잘못 충전").arg(correctedAt));
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(dialog->m_bCharged);

        // Corrected once; a correction is never corrected; the others may be.
        boxes.Clear();
        QCOMPARE(RowEntry(grid, 2), Entry::Disabled);
        QCOMPARE(RowEntry(grid, 0), Entry::Disabled);
        QCOMPARE(RowEntry(grid, 1), Entry::Enabled);
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(driver.seen.size(), 1);
    }

    // Corrected on another console while this list showed it: the second
    // correction is refused, told, and the list shows the first.
    void secondCorrectionIsRefused_data() { CashTwins(); }

    void secondCorrectionIsRefused()
    {
        QFETCH(bool, shop);
        const int movement = Credit(shop, 7000, QStringLiteral("두 번 누름"));
        MessageBoxRecorder boxes;
        ModalDriver driver;
        driver.handlers["CDlgCorrectMovement"] = [](QDialog* d) {
            Item<QLineEdit>(*d, CDlgCorrectMovement::IDC_REASON)->setText(QStringLiteral("중복"));
            Item<QPushButton>(*d, CDlgCorrectMovement::IDC_CORRECT)->click();
        };
        auto dialog = CashList(shop);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        const QString correct = shop ? QStringLiteral("SELECT bp_CorrectCompanyCash(%1, '먼저')")
                                     : QStringLiteral("SELECT bp_CorrectCustomerCash(%1, '먼저')");
        QVERIFY(Scalar(correct.arg(movement)).toInt() > movement);

        QCOMPARE(RowEntry(dialog->m_wndCashList, 0, true), Entry::Enabled);
        QTRY_COMPARE(boxes.Texts(), QStringList{QStringLiteral("이미 정정된 내역입니다.")});
        QTRY_COMPARE(
            Rows(dialog->m_wndCashList),
            (QStringList{"-7,000|[정정] 먼저",
                         QStringLiteral("7,000|[정정됨 %1] 두 번 누름")
                             .arg(dialog->m_wndCashList->model()->index(0, 0).data().toString())}));
        QCOMPARE(Item<QLineEdit>(*dialog, CCashListDialog::IDC_BALANCE)->text(),
                 QStringLiteral("0"));
        QCOMPARE(
            Scalar(
                QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(Table(shop), Owner(shop))),
            QStringLiteral("2"));
        QVERIFY(!dialog->m_bCharged);
    }

    void withoutTheMoneyRightTheEntryIsDisabled()
    {
        Credit(true, 1000, QStringLiteral("충전"));
        QVERIFY(TestDatabase::Instance().Exec(
            "DELETE FROM operator_rights WHERE operator_id = 'demo' AND right_code = 'money'"));
        const auto grantAgain = qScopeGuard([] {
            TestDatabase::Instance().Exec("INSERT INTO operator_rights (operator_id, right_code) "
                                          "VALUES ('demo', 'money')");
            ApplicationSession().ReadLoginInfo();
        });
        QVERIFY(ApplicationSession().ReadLoginInfo());
        MessageBoxRecorder boxes;
        auto dialog = CashList(true);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        QCOMPARE(dialog->m_wndCashList->GetRowCount(), 1);
        QCOMPARE(RowEntry(dialog->m_wndCashList, 0), Entry::Disabled);
        // Nor does the database take it from this operator.
        const int movement =
            Scalar(QStringLiteral("SELECT max(movement_code) FROM cash_movements WHERE %1")
                       .arg(Owner(true)))
                .toInt();
        QCOMPARE(
            ApplicationSession().ExecuteProcedureReturn(ProcedureCall(
                QStringLiteral("bp_CorrectCompanyCash"), {movement, QStringLiteral("권한 없음")})),
            0);
        QCOMPARE(
            Scalar(QStringLiteral("SELECT count(*) FROM cash_movements WHERE %1").arg(Owner(true))),
            QStringLiteral("1"));
    }

    // What the procedures answer each client, through the console's session.
    void proceduresRefuseWhatIsNoCorrection_data() { CashTwins(); }

    void proceduresRefuseWhatIsNoCorrection()
    {
        QFETCH(bool, shop);
        const QString procedure = shop ? QStringLiteral("bp_CorrectCompanyCash")
                                       : QStringLiteral("bp_CorrectCustomerCash");
        const auto correct = [&](int code, const QString& reason) {
            return ApplicationSession().ExecuteProcedureReturn(
                ProcedureCall(procedure, {code, reason}));
        };
        const int movement = Credit(shop, 2000, QStringLiteral("충전"));
        QCOMPARE(correct(movement, QString()), -2);
        QCOMPARE(correct(movement, QStringLiteral(" \u3000 ")), -2);
        QCOMPARE(correct(movement + 100000, QStringLiteral("없는 내역")), 0);
        const int correction = correct(movement, QStringLiteral("  오입력  "));
        QVERIFY(correction > movement);
        QCOMPARE(correct(movement, QStringLiteral("또")), -1);
        QCOMPARE(correct(correction, QStringLiteral("정정의 정정")), -3);
        // The reason is stored trimmed; the balance is back where it was.
        QCOMPARE(Scalar(QStringLiteral("SELECT memo FROM %1 WHERE movement_code = %2")
                            .arg(Table(shop))
                            .arg(correction)),
                 QStringLiteral("오입력"));
        QCOMPARE(
            Scalar(shop ? QStringLiteral("SELECT cash_balance FROM shops WHERE %1").arg(Owner(shop))
                        : QStringLiteral("SELECT point_balance FROM customers WHERE %1")
                              .arg(Owner(shop))),
            QStringLiteral("0"));
    }
};

QTEST_MAIN(TestCashCorrection)
#include "tst_cashcorrection.moc"
