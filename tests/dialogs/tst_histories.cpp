// The balance, call and change histories of shops and customers against the
// reference database.
#include "app/TolvaneApp.h"
#include "core/records/RecordCallList.h"
#include "core/report/ReportRecordItem.h"
#include "db/Statement.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCustomerCallList.h"
#include "dialogs/DlgCustomerCashList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <ctime>

namespace {

// Fixture rows of this program, apart from the demo data.
constexpr int kShop = 9001;
constexpr int kCustomer = 39001;
// Kept out of the balance tests, which credit kCustomer. The customer part of changeHistories
// counts on this one having exactly three changes.
constexpr int kOtherCustomer = 39002;
// Belongs to no fixture row; refusedCredits uses it as a shop code and as a customer code.
constexpr int kUnknownCode = 999999;

const QString kNotAWholeNumber = QStringLiteral("정수를 입력하십시오.");
const QString kRefused = QStringLiteral("등록 중 오류발생");

// The cells as displayed, row by row in the grid's present order. Comparing captions checks the
// order and the formatting together with the values.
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

QStringList Captions(const CReportGrid* grid)
{
    QStringList captions;
    for (int column = 0; column < grid->GetColumnCount(); ++column)
        captions << grid->GetColumn(column)->GetCaption();
    return captions;
}

// QPlainTextEdit has no "text" property, so a memo is read through its own method. Other controls
// go through the property, and one without it would give an empty string rather than an error.
QString Text(const QWidget& dialog, int id)
{
    QWidget* control = Item<QWidget>(dialog, id);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    return control->property("text").toString();
}

// A shop's balance (shop true) or a customer's points, with its twin's
// procedures; the movements as "amount|balance|memo", newest first.
QStringList Movements(bool shop, int code)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns(
        {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp});
    QStringList movements;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedureReturnRows(
            statement,
            ProcedureCall(shop ? "bp_SelectCashList" : "bp_SelectCustomerCashList", {code})))) {
        while (statement.Fetch())
            movements << QStringLiteral("%1|%2|%3")
                             .arg(statement.Long(1))
                             .arg(statement.Long(2))
                             .arg(statement.Text(3));
        statement.Close();
    }
    return movements;
}

// The dialog comes back filled but not shown. The two kinds differ in their members and share the
// base class's controls and list, which lets one test body serve both.
std::unique_ptr<CCashListDialog> CashList(bool shop, int code)
{
    if (shop) {
        auto dialog = std::make_unique<CDlgCompanyCashList>();
        dialog->m_nShopCode = code;
        dialog->m_strShopName = QStringLiteral("이력상회");
        return dialog;
    }
    auto dialog = std::make_unique<CDlgCustomerCashList>();
    dialog->m_nCustomerCode = code;
    dialog->m_strCustomerName = QStringLiteral("김이력");
    return dialog;
}

// A movement made elsewhere (another operator, the ordering service).
bool MoveElsewhere(bool shop, int code, int amount)
{
    // Goes round the dialog, so an open one keeps its old rows and balance until it reads again.
    // The result tells that the statement ran, not what the procedure returned.
    const QString sql = shop ? QStringLiteral("SELECT bp_SetCompanyCash(%1, %2, '다른 곳')")
                             : QStringLiteral("SELECT bp_SetCustomerCash(%1, %2, '다른 곳')");
    return TestDatabase::Instance().Exec(sql.arg(code).arg(amount));
}

// The data rows shared by the tests that run once for a shop's balance and once for a customer's
// points.
void CashTwins()
{
    QTest::addColumn<bool>("shop");
    QTest::newRow("shop balance") << true;
    QTest::newRow("customer points") << false;
}

} // namespace

class TestHistories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The console's zone is not the server's.
        qputenv("TZ", "Asia/Seoul");
        tzset();
        QVERIFY(ConnectApplication());
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO shops (shop_code, shop_name, phone) "
                           "VALUES (%1, '이력상회', '0212345678')")
                .arg(kShop)));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO customers (customer_code, customer_name, mobile) "
                           "VALUES (%1, '김이력', '01011112222'), (%2, '박이력', '01033334444')")
                .arg(kCustomer)
                .arg(kOtherCustomer)));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO operators (operator_id, password_hash) "
                           "VALUES ('kim', crypt('kim1234', gen_salt('bf', 4))); "
                           "INSERT INTO operator_rights (operator_id, right_code) "
                           "VALUES ('kim', 'shops'), ('kim', 'customers'), ('kim', 'money'), "
                           "('kim', 'delete')")));
    }

    // A first credit on an empty history, then one that leaves the red:
    // each shown with the new balance, the memo as typed, the fields kept.
    void creditRoundTrip_data() { CashTwins(); }
    void creditRoundTrip()
    {
        QFETCH(bool, shop);
        const int code = shop ? kShop : kCustomer;
        MessageBoxRecorder boxes;
        auto dialog = CashList(shop, code);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        QCOMPARE(Captions(dialog->m_wndCashList),
                 (QStringList{"일시", shop ? "금액" : "적립금액", "잔액", "메모"}));
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_NAME),
                 shop ? QStringLiteral("이력상회") : QStringLiteral("김이력"));
        QCOMPARE(dialog->m_wndCashList->GetRowCount(), 0);
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_BALANCE), QStringLiteral("0"));

        // In the red: the sign before the grouped digits, in the field and the list.
        QVERIFY(MoveElsewhere(shop, code, -1234));
        Item<QPushButton>(*dialog, CCashListDialog::IDC_SEARCH)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_BALANCE), QStringLiteral("-1,234"));
        QCOMPARE(Rows(dialog->m_wndCashList).value(0).mid(1, 2), (QStringList{"-1,234", "-1,234"}));

        const QString memo = QStringLiteral("O'Neil's 충전; -- '");
        Item<QLineEdit>(*dialog, CCashListDialog::IDC_AMOUNT)->setText("1001234");
        Item<QPlainTextEdit>(*dialog, CCashListDialog::IDC_MEMO)->setPlainText(memo);
        Item<QPushButton>(*dialog, CCashListDialog::IDC_CHARGE)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(boxes.Texts(), QStringList());
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_BALANCE), QStringLiteral("1,000,000"));
        const QList<QStringList> rows = Rows(dialog->m_wndCashList);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.front().mid(1), (QStringList{"1,001,234", "1,000,000", memo}));
        QVERIFY(QDateTime::fromString(rows.front().front(), "yyyy-MM-dd HH:mm:ss").isValid());
        QCOMPARE(Movements(shop, code).front(), QStringLiteral("1001234|1000000|") + memo);
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_AMOUNT), QStringLiteral("1001234"));
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_MEMO), memo);
    }

    // Nothing is sent without a whole amount; a credit the database refused
    // or could not run says so and keeps everything typed.
    void refusedCredits_data()
    {
        QTest::addColumn<bool>("shop");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("procedureAway");
        QTest::addColumn<QString>("message");
        for (const bool shop : {true, false}) {
            const char* twin = shop ? "shop" : "customer";
            const int code = shop ? kShop : kCustomer;
            const QString setter = shop ? "bp_SetCompanyCash" : "bp_SetCustomerCash";
            QTest::addRow("%s, empty amount", twin) << shop << code << ""
                                                    << "" << kNotAWholeNumber;
            QTest::addRow("%s, unknown code", twin) << shop << kUnknownCode << "500"
                                                    << "" << kRefused;
            QTest::addRow("%s, beyond the balance range", twin) << shop << code << "2147483647"
                                                                << "" << kRefused;
            QTest::addRow("%s, call fails", twin) << shop << code << "500" << setter << kRefused;
        }
    }
    void refusedCredits()
    {
        QFETCH(bool, shop);
        QFETCH(int, code);
        QFETCH(QString, amount);
        QFETCH(QString, procedureAway);
        QFETCH(QString, message);

        // In the black, so that the largest amount overflows the balance.
        QVERIFY(MoveElsewhere(shop, shop ? kShop : kCustomer, 1000));
        const QStringList before = Movements(shop, code);
        auto dialog = CashList(shop, code);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        const QString balance = Text(*dialog, CCashListDialog::IDC_BALANCE);
        const QString memo = QStringLiteral("환불'분");
        Item<QLineEdit>(*dialog, CCashListDialog::IDC_AMOUNT)->setText(amount);
        Item<QPlainTextEdit>(*dialog, CCashListDialog::IDC_MEMO)->setPlainText(memo);

        const QString signature = QStringLiteral("(integer, integer, text)");
        if (!procedureAway.isEmpty())
            QVERIFY(
                TestDatabase::Instance().Exec(QStringLiteral("ALTER FUNCTION %1%2 RENAME TO away")
                                                  .arg(procedureAway, signature)));
        MessageBoxRecorder boxes;
        Item<QPushButton>(*dialog, CCashListDialog::IDC_CHARGE)->click();
        QVERIFY(WaitForLists());
        if (!procedureAway.isEmpty())
            QVERIFY(
                TestDatabase::Instance().Exec(QStringLiteral("ALTER FUNCTION away%1 RENAME TO %2")
                                                  .arg(signature, procedureAway)));

        QCOMPARE(boxes.Texts(), QStringList{message});
        QCOMPARE(boxes.Boxes().front().owner, dialog.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_AMOUNT), amount);
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_MEMO), memo);
        QCOMPARE(Text(*dialog, CCashListDialog::IDC_BALANCE), balance);
        QCOMPARE(Movements(shop, code), before);
    }

    // Enter in the memo reads the list again and credits nothing, with or
    // without a whole amount; what was typed stays.
    void enterInMemoReloads_data() { CashTwins(); }
    void enterInMemoReloads()
    {
        QFETCH(bool, shop);
        const int code = shop ? kShop : kCustomer;
        auto dialog = CashList(shop, code);
        QVERIFY(ShowActive(dialog.get()));
        QVERIFY(WaitForLists());
        auto* amount = Item<QLineEdit>(*dialog, CCashListDialog::IDC_AMOUNT);
        auto* memo = Item<QPlainTextEdit>(*dialog, CCashListDialog::IDC_MEMO);

        for (const QString& typed : {QStringLiteral("700"), QString()}) {
            const int shown = dialog->m_wndCashList->GetRowCount();
            QVERIFY(MoveElsewhere(shop, code, 5));
            const QStringList stored = Movements(shop, code);
            amount->setText(typed);
            memo->setPlainText(QStringLiteral("메모 ") + typed);
            memo->setFocus();
            MessageBoxRecorder boxes;
            QTest::keyClick(memo, Qt::Key_Return);
            QVERIFY(WaitForLists());
            QCOMPARE(boxes.Texts(),
                     typed.isEmpty() ? QStringList{kNotAWholeNumber} : QStringList());
            QCOMPARE(dialog->m_wndCashList->GetRowCount(), shown + 1);
            QCOMPARE(Movements(shop, code), stored);
            QCOMPARE(amount->text(), typed);
            QCOMPARE(memo->toPlainText(), QStringLiteral("메모 ") + typed);
        }
    }

    // The shop's calls list the callers, the customer's the shops; numbers
    // are shown formatted, and the caller goes to the bad-customer register
    // with the number exactly as stored.
    void callLists()
    {
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral(
                "INSERT INTO calls (customer_code, shop_code, customer_phone, shop_phone, "
                "called_at) VALUES "
                "(%1, %3, '01011112222', '0212345678', '2024-03-01 12:00:00'), "
                "(%2, %3, '010)3333-4444', '0212345678', '2024-03-02 18:30:05')")
                .arg(kCustomer)
                .arg(kOtherCustomer)
                .arg(kShop)));

        CDlgCustomerCallList customer;
        customer.m_nCustomerCode = kCustomer;
        customer.m_strCustomerName = QStringLiteral("김이력");
        QVERIFY(ShowActive(&customer));
        QVERIFY(WaitForLists());
        QCOMPARE(Captions(customer.m_wndCallList),
                 (QStringList{"일시", "업체명", "고객전화", "업체전화"}));
        QCOMPARE(Text(customer, CCallListDialog::IDC_NAME), QStringLiteral("김이력"));
        QCOMPARE(Rows(customer.m_wndCallList),
                 (QList<QStringList>{
                     {"2024-03-01 12:00:00", "이력상회", "010-1111-2222", "02-1234-5678"}}));
        customer.close();

        CDlgCompanyCallList calls;
        calls.m_nShopCode = kShop;
        calls.m_strShopName = QStringLiteral("이력상회");
        QVERIFY(ShowActive(&calls));
        QVERIFY(WaitForLists());
        CReportGrid* grid = calls.m_wndCallList;
        QCOMPARE(Captions(grid), (QStringList{"일시", "고객명", "고객전화", "업체전화"}));
        QCOMPARE(Rows(grid), (QList<QStringList>{
                                 {"2024-03-02 18:30:05", "박이력", "010-3333-4444", "02-1234-5678"},
                                 {"2024-03-01 12:00:00", "김이력", "010-1111-2222", "02-1234-5678"},
                             }));

        // Each hand-off's register, read while it is open: shop, name, then
        // the chosen customer's code, name and number.
        auto* handOff = Item<QPushButton>(calls, CDlgCompanyCallList::IDC_BAD_CUSTOMER);
        auto handedOn = [&] {
            ModalDriver driver;
            QStringList handed;
            driver.handlers["CDlgBadCustomerList"] = [&](QDialog* d) {
                const auto* registry = static_cast<CDlgBadCustomerList*>(d);
                handed =
                    QStringList{QString::number(registry->m_nShopCode), registry->m_strShopName,
                                QString::number(registry->m_nCustomerCode),
                                registry->m_strCustomerName, registry->m_strCustomerPhone};
                d->reject();
            };
            handOff->click();
            return handed;
        };

        MessageBoxRecorder boxes;
        grid->clearSelection();
        QCOMPARE(handedOn(), QStringList());
        QCOMPARE(boxes.Texts(), QStringList{"선택된 고객이 없습니다."});

        grid->selectRow(1);
        QCOMPARE(handedOn(), (QStringList{QString::number(kShop), "이력상회",
                                          QString::number(kCustomer), "김이력", "01011112222"}));

        // Several rows selected: the first displayed one is handed on, its
        // number exactly as the database gave it.
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(grid->GetSelectedRecords().size(), size_t(2));
        QCOMPARE(handedOn().mid(2),
                 (QStringList{QString::number(kOtherCustomer), "박이력", "010)3333-4444"}));
        QCOMPARE(grid->GetRowCount(), 2); // not read again
    }

    // Who changed what: the operator's changes first, in the words of the
    // forms, then the tests' above (the demo operator's) and the fixture's,
    // written by the owner's login with no operator; read again on "조회".
    void changeHistories()
    {
        QCOMPARE(ApplicationSession().LogIn(QStringLiteral("kim"), QStringLiteral("kim1234")), 1);
        const auto run = [](const char* procedure, std::initializer_list<QVariant> arguments) {
            return ExecuteProcedureReturn(ProcedureCall(QString::fromLatin1(procedure), arguments));
        };
        QVERIFY(run("bp_SetCompanyCash", {kShop, 5000, QStringLiteral("이력 확인")}) > 0);
        QVERIFY(run("bp_RegBadCustomer", {kShop, kOtherCustomer, QStringLiteral("장난 전화")}) > 0);

        CDlgChangeHistory shop(CDlgChangeHistory::Subject::Shop);
        shop.m_nCode = kShop;
        shop.m_strName = QStringLiteral("이력상회");
        QVERIFY(ShowActive(&shop));
        QVERIFY(WaitForLists());
        CReportGrid* grid = shop.m_wndHistoryList;
        QCOMPARE(shop.windowTitle(), QStringLiteral("변경 이력"));
        QCOMPARE(Captions(grid),
                 (QStringList{"일시", "작업자", "대상", "작업", "변경 전", "변경 후"}));
        QCOMPARE(Text(shop, CDlgChangeHistory::IDC_NAME), QStringLiteral("이력상회"));
        QList<QStringList> rows = Rows(grid);
        QVERIFY(rows.size() > 3);
        QCOMPARE(rows.at(0).mid(1, 3), (QStringList{"kim", rows.at(0).at(2), "등록"}));
        QVERIFY(rows.at(0).at(2).startsWith(QStringLiteral("불량고객 ")));
        QVERIFY(rows.at(0).at(5).startsWith(QStringLiteral("사유: 장난 전화, 등록일: ")));
        QVERIFY(rows.at(0).at(5).endsWith(
            QStringLiteral("업체코드: %1, 고객코드: %2").arg(kShop).arg(kOtherCustomer)));
        QCOMPARE(rows.at(1).at(3), QStringLiteral("변동"));
        QVERIFY2(rows.at(1).at(5).contains(QStringLiteral("금액: 5,000, 잔액: ")),
                 qPrintable(rows.at(1).at(5)));
        // The oldest: the shop as the fixture made it, before any login.
        QCOMPARE(rows.last().mid(1, 3),
                 (QStringList{"알 수 없음 (DB tolvane_owner)", QStringLiteral("업체 %1").arg(kShop),
                              "등록"}));
        QVERIFY(rows.last().at(5).contains(QStringLiteral("상호: 이력상회")));
        for (const QStringList& row : rows)
            QVERIFY(QDateTime::fromString(row.front(), "yyyy-MM-dd HH:mm:ss").isValid());
        // The server's time, in the console's own zone (the test's is Seoul,
        // nine hours from the server's UTC).
        const qint64 skew = QDateTime::fromString(rows.at(0).front(), "yyyy-MM-dd HH:mm:ss")
                                .secsTo(QDateTime::currentDateTime());
        QVERIFY2(qAbs(skew) < 120, qPrintable(QString::number(skew)));
        QVERIFY(!Item<QPushButton>(shop, CDlgChangeHistory::IDC_MORE)->isEnabled());

        // The grid's copy takes the rows as shown.
        grid->selectRow(0);
        grid->CopySelectedRows();
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("kim\t불량고객 ")));

        QVERIFY(run("bp_CancelBadCustomer", {kShop, kOtherCustomer}) == 1);
        Item<QPushButton>(shop, CDlgChangeHistory::IDC_SEARCH)->click();
        QVERIFY(WaitForLists());
        QCOMPARE(grid->GetRowCount(), rows.size() + 1);
        QCOMPARE(Rows(grid).at(0).at(3), QStringLiteral("해제"));
        shop.close();

        CDlgChangeHistory customer(CDlgChangeHistory::Subject::Customer);
        customer.m_nCode = kOtherCustomer;
        customer.m_strName = QStringLiteral("박이력");
        QVERIFY(ShowActive(&customer));
        QVERIFY(WaitForLists());
        QCOMPARE(Text(customer, CDlgChangeHistory::IDC_NAME), QStringLiteral("박이력"));
        rows = Rows(customer.m_wndHistoryList);
        QCOMPARE(rows.size(), 3); // registered as a customer, then at the shop, then released
        QCOMPARE(rows.at(0).at(3), QStringLiteral("해제"));
        QCOMPARE(rows.at(1).at(3), QStringLiteral("등록"));
        QCOMPARE(rows.at(2).mid(2, 2),
                 (QStringList{QStringLiteral("고객 %1").arg(kOtherCustomer), "등록"}));
        ApplicationSession().LogOut();
    }

    // A long history: the newest 1,000 changes, then 1,000 more on each
    // "더 보기" while older ones remain.
    void aLongHistoryComesAThousandAtATime()
    {
        // The test before logged its operator out.
        QVERIFY(LogInTestOperator(ApplicationSession()));
        QVERIFY(TestDatabase::Instance().Exec(
            QStringLiteral("INSERT INTO shops (shop_code, shop_name) VALUES (9002, '긴이력'); "
                           "DO $$ BEGIN FOR i IN 1..2499 LOOP "
                           "UPDATE shops SET memo = i::text WHERE shop_code = 9002; "
                           "END LOOP; END $$")));
        CDlgChangeHistory shop(CDlgChangeHistory::Subject::Shop);
        shop.m_nCode = 9002;
        shop.m_strName = QStringLiteral("긴이력");
        QVERIFY(ShowActive(&shop));
        QVERIFY(WaitForLists());
        auto* more = Item<QPushButton>(shop, CDlgChangeHistory::IDC_MORE);
        QCOMPARE(more->text(), QStringLiteral("더 보기"));
        QCOMPARE(shop.m_wndHistoryList->GetRowCount(), 1000);
        QVERIFY(Rows(shop.m_wndHistoryList).at(0).at(5).contains(QStringLiteral("2499")));
        QVERIFY(more->isEnabled());
        more->click();
        QVERIFY(WaitForLists());
        QCOMPARE(shop.m_wndHistoryList->GetRowCount(), 2000);
        QVERIFY(more->isEnabled());
        more->click();
        QVERIFY(WaitForLists());
        QCOMPARE(shop.m_wndHistoryList->GetRowCount(), 2500);
        QVERIFY(!more->isEnabled());
        QCOMPARE(Rows(shop.m_wndHistoryList).last().at(3), QStringLiteral("등록"));
    }
};

QTEST_MAIN(TestHistories)
#include "tst_histories.moc"
