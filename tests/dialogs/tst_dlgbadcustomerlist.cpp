// A shop's bad-customer register against the reference database: the search,
// registration, release and the register list.
#include "app/TolvaneApp.h"
#include "core/records/RecordFindBadCustomer.h"
#include "core/report/ReportRecordItem.h"
#include "db/Statement.h"
#include "dialogs/DlgBadCustomerList.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

int ShopCode(const QString& name)
{
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
                           ColumnType::Text, ColumnType::Long, ColumnType::Long, ColumnType::Long,
                           ColumnType::Long, ColumnType::Long, ColumnType::Long, ColumnType::Text,
                           ColumnType::Text, ColumnType::Text, ColumnType::Text});
    int code = 0;
    if (SQL_SUCCEEDED(ApplicationSession().ExecuteProcedure(
            statement, ProcedureCall("bp_SelectShopData", {0})))) {
        while (statement.Fetch())
            if (statement.Text(2) == name)
                code = statement.Long(1);
        statement.Close();
    }
    return code;
}

// The captions of one row, in item order. In the register index 0 is the registration time, 1 the
// name, 2 the phone and 3 the reason; in the search list index 0 is the customer's date and 3 the
// memo.
QStringList Cells(const CReportRecord* record)
{
    QStringList cells;
    for (int item = 0; item < record->GetItemCount(); ++item)
        cells << record->GetItem(item)->GetCaption();
    return cells;
}

// "code name" of each displayed row.
QStringList Shown(const CReportGrid* grid)
{
    QStringList rows;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        // The cast is unchecked, so the grid must hold CRecordFindBadCustomer rows; the tests pass
        // the dialog's search list and its register. Rows are taken in displayed order, so
        // comparing the result checks the sorting too.
        const auto* record = static_cast<const CRecordFindBadCustomer*>(grid->GetRowRecord(row));
        rows << QString::number(record->m_nCustomerCode) + ' ' + record->m_strCustomerName;
    }
    return rows;
}

// Gives the first displayed row of a customer, or -1 when the grid does not list them. Searches
// and releases move rows, so tests look a row up again right before using it.
int RowOfCode(const CReportGrid* grid, int code)
{
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (static_cast<const CRecordFindBadCustomer*>(grid->GetRowRecord(row))->m_nCustomerCode ==
            code)
            return row;
    return -1;
}

void ClickRow(CReportGrid* grid, int row)
{
    // A row outside the visible part has no point in the viewport to click, so it is scrolled into
    // view before its rectangle is taken.
    grid->scrollTo(grid->model()->index(row, 1));
    const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
    // An item view receives mouse events on its viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
}

// The dialog's controls carry their numeric id as object name. An unknown id, or one that is not a
// line edit, gives null, and callers use the result unchecked.
QLineEdit* Edit(const QWidget& dialog, int id)
{
    return dialog.findChild<QLineEdit*>(QString::number(id));
}

// A deliberate press: not within a double-click of the one before, which
// the console takes for the same press.
void Click(const QWidget& dialog, int id)
{
    WaitPastDoubleClick();
    dialog.findChild<QPushButton*>(QString::number(id))->click();
    QVERIFY(WaitForLists());
}

// Hangul is committed the way an input method does (QTest::keyClicks
// cannot type it).
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // A commit string replaces the selection; without this the text would be inserted beside what
    // the field already holds.
    edit->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent() delivers at once, so the field holds the new text when Type returns.
    QApplication::sendEvent(edit, &event);
}

// The customer a call history passes in. Code 0 stands for no caller, which is what the shop
// view's case uses.
struct Caller
{
    int code = 0;
    QString name, phone;
};

// The dialog as the shop view opens it (no caller) or as a call history
// does (with the caller), shown so that its initialisation has run.
std::unique_ptr<CDlgBadCustomerList> Open(const QString& shopName, const Caller& caller = {})
{
    auto dialog = std::make_unique<CDlgBadCustomerList>();
    dialog->m_nShopCode = ShopCode(shopName);
    dialog->m_strShopName = shopName;
    dialog->m_nCustomerCode = caller.code;
    dialog->m_strCustomerName = caller.name;
    dialog->m_strCustomerPhone = caller.phone;
    dialog->show();
    if (!WaitForLists())
        qWarning("the dialog's lists were not read");
    return dialog;
}

// The message texts are compared whole. Two serve both actions: kNone answers a registration or a
// release without a customer, kError a registration or a release that the database turns down.
const QString kOlive = QStringLiteral("황금올리브치킨 역삼점");
const QString kNone = QStringLiteral("선택된 고객이 없습니다.");
const QString kRegistered = QStringLiteral("불량고객 등록 성공!");
const QString kAlready = QStringLiteral("이미 등록된 고객입니다.");
const QString kError = QStringLiteral("등록 중 오류 발생!");
const QString kReleased = QStringLiteral("불량고객 해제되었습니다.");
const QString kAlreadyReleased = QStringLiteral("이미 해제된 고객입니다.");

} // namespace

class TestDlgBadCustomerList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(ConnectApplication()); }

    void opensWithTheShopsRegister()
    {
        // Run modally, as the shop view does.
        ModalDriver driver;
        QString title, shopName;
        QStringList kinds, columns, registered;
        QList<QStringList> cells;
        int kind = -1, found = -1;
        driver.handlers["CDlgBadCustomerList"] = [&](QDialog* d) {
            auto* dialog = static_cast<CDlgBadCustomerList*>(d);
            QVERIFY(WaitForLists());
            title = d->windowTitle();
            shopName = Edit(*d, CDlgBadCustomerList::IDC_SHOP_NAME)->text();
            for (int i = 0; i < dialog->m_cboSearchKind->count(); ++i)
                kinds << dialog->m_cboSearchKind->itemText(i);
            kind = dialog->m_cboSearchKind->currentIndex();
            for (CReportGrid* grid : {dialog->m_wndCustomerList, dialog->m_wndBadCustomerList})
                for (int column = 0; column < grid->GetColumnCount(); ++column)
                    columns << grid->GetColumn(column)->GetCaption();
            found = dialog->m_wndCustomerList->GetRowCount();
            registered = Shown(dialog->m_wndBadCustomerList);
            for (int row = 0; row < dialog->m_wndBadCustomerList->GetRowCount(); ++row)
                cells << Cells(dialog->m_wndBadCustomerList->GetRowRecord(row));
            d->reject();
        };
        CDlgBadCustomerList dialog;
        dialog.m_nShopCode = ShopCode(kOlive);
        dialog.m_strShopName = kOlive;
        dialog.exec();
        QCOMPARE(driver.seen, QStringList{"CDlgBadCustomerList"});

        QCOMPARE(title, QStringLiteral("불량고객 관리"));
        QCOMPARE(shopName, kOlive);
        QCOMPARE(kinds, (QStringList{"고객전화", "고객명"}));
        QCOMPARE(kind, 0);
        QCOMPARE(columns, (QStringList{"고객등록일", "고객명", "고객전화", "메모", "등록일시",
                                       "고객명", "고객전화", "등록사유"}));
        QCOMPARE(found, 0);
        // Still registered, latest first; the released one is gone.
        QCOMPARE(registered, (QStringList{"10002 O'Neil 이", "10004 최도윤"}));
        QCOMPARE(cells[1].mid(1),
                 (QStringList{"최도윤", "010-5678-9012", QStringLiteral("상습 주문 취소")}));
        QVERIFY(QDateTime::fromString(cells[1][0], "yyyy-MM-dd HH:mm:ss").isValid());
        QCOMPARE(cells[0][3], QStringLiteral("'문 앞' 배달 후 미수령 주장"));
    }

    void longReasonShownWhole()
    {
        auto dialog = Open(QStringLiteral("홍콩반점 신촌점"));
        const int row = RowOfCode(dialog->m_wndBadCustomerList, 10010);
        // A failed QVERIFY leaves the test function, so a row of -1 never reaches GetRowRecord.
        QVERIFY(row >= 0);
        const QString reason = Cells(dialog->m_wndBadCustomerList->GetRowRecord(row))[3];
        QVERIFY(reason.size() > 39);
        // The length alone would not show a cut at the end; the closing words do.
        QVERIFY(reason.endsWith(QStringLiteral("선결제만 받을 것")));
    }

    // The chooser's position is what the search sends: 0 compares the
    // keyword with the phone numbers, 1 with the names. Enter in the keyword
    // runs the search.
    void searchByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        // The keyword that finds 10001 under one kind is repeated under the other, where it must
        // find nothing. The apostrophe row would fail if the keyword went into the SQL text
        // unescaped.
        QTest::newRow("phone") << 0 << "2345-6789" << QStringList{"10001 김민준"};
        QTest::newRow("phone, a name typed") << 0 << "김민준" << QStringList{};
        QTest::newRow("name") << 1 << "김민준" << QStringList{"10001 김민준"};
        QTest::newRow("name, a number typed") << 1 << "2345-6789" << QStringList{};
        QTest::newRow("name with apostrophe") << 1 << "O'Neil" << QStringList{"10002 O'Neil 이"};
    }

    void searchByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        auto dialog = Open(kOlive);
        dialog->m_cboSearchKind->setCurrentIndex(kind);
        QLineEdit* edit = Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD);
        Type(edit, keyword);
        MessageBoxRecorder boxes;
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(WaitForLists());
        QCOMPARE(Shown(dialog->m_wndCustomerList), found);
        QCOMPARE(edit->text(), keyword);
        QVERIFY(dialog->isVisible());
        QVERIFY(boxes.Texts().isEmpty());
    }

    void searchRowShowsCustomerDetails()
    {
        auto dialog = Open(kOlive);
        dialog->m_cboSearchKind->setCurrentIndex(CDlgBadCustomerList::SearchByName);
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD), QStringLiteral("최도윤"));
        Click(*dialog, CDlgBadCustomerList::IDC_SEARCH);
        const int row = RowOfCode(dialog->m_wndCustomerList, 10004);
        QVERIFY(row >= 0);
        // mid(1) leaves out the date. The list shows the phone number with hyphens, while the
        // field filled by the click below holds it without: 010-5678-9012 against 01056789012.
        QCOMPARE(Cells(dialog->m_wndCustomerList->GetRowRecord(row)).mid(1),
                 (QStringList{"최도윤", "010-5678-9012", "주문 후 취소 잦음"}));
        // A click shows the customer to register, with the number as stored.
        ClickRow(dialog->m_wndCustomerList, row);
        QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_CUSTOMER_NAME)->text(),
                 QStringLiteral("최도윤"));
        QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_CUSTOMER_PHONE)->text(),
                 QStringLiteral("01056789012"));
        // The click fills the fields but leaves this member alone: it keeps the caller's code,
        // here 0 for no caller.
        QCOMPARE(dialog->m_nCustomerCode, 0);
    }

    void registerNeedsACustomer()
    {
        auto dialog = Open(QStringLiteral("떡볶이 천국"));
        // Taken before the press, so that the comparison at the end shows the refusal left the
        // register as it was.
        const QStringList before = Shown(dialog->m_wndBadCustomerList);
        MessageBoxRecorder boxes;
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kNone});
        QCOMPARE(Shown(dialog->m_wndBadCustomerList), before);
    }

    // From the shop view: the selected search row is registered with the
    // reason as typed; a second registration is refused and changes nothing.
    void registerSelectedCustomer()
    {
        auto dialog = Open(QStringLiteral("떡볶이 천국"));
        dialog->m_cboSearchKind->setCurrentIndex(CDlgBadCustomerList::SearchByName);
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD), QStringLiteral("박서연"));
        Click(*dialog, CDlgBadCustomerList::IDC_SEARCH);
        // Kept to show after the registration that the search list was neither cleared nor filled
        // anew with other rows.
        const QStringList found = Shown(dialog->m_wndCustomerList);
        const int row = RowOfCode(dialog->m_wndCustomerList, 10003);
        QVERIFY(row >= 0);
        // Selecting the row from code, without a mouse click, is enough to make its customer the
        // one to register.
        dialog->m_wndCustomerList->selectRow(row);
        const QString reason = QStringLiteral("'노쇼' 두 번");
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_REASON), reason);

        MessageBoxRecorder boxes;
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kRegistered});
        // One entry is expected because nobody else is on this shop's register.
        QCOMPARE(Shown(dialog->m_wndBadCustomerList), QStringList{"10003 박서연"});
        QCOMPARE(Cells(dialog->m_wndBadCustomerList->GetRowRecord(0))[3], reason);
        // The reason and the search stay for the next registration.
        QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_REASON)->text(), reason);
        QCOMPARE(Shown(dialog->m_wndCustomerList), found);

        // Without this the first success message would still be in the list compared next. Nothing
        // else is touched between the two presses, so the second one tries the same customer
        // again.
        boxes.Clear();
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kAlready});
        QCOMPARE(Shown(dialog->m_wndBadCustomerList), QStringList{"10003 박서연"});
    }

    // From a call: the caller is registered while nothing is clicked; a
    // clicked search row replaces the caller, as the fields then show.
    void registerCallerOrClickedCustomer()
    {
        // The phone has hyphens, and the dialog must show it just as the caller passed it.
        const Caller caller{10008, QStringLiteral("윤주원"), QStringLiteral("010-9012-3456")};
        {
            auto dialog = Open(QStringLiteral("야식의 신"), caller);
            QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_CUSTOMER_NAME)->text(), caller.name);
            QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_CUSTOMER_PHONE)->text(), caller.phone);
            MessageBoxRecorder boxes;
            Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
            QCOMPARE(boxes.Texts(), QStringList{kRegistered});
            // The new entry stands above 10006, who was registered before: the latest comes first.
            QCOMPARE(Shown(dialog->m_wndBadCustomerList),
                     (QStringList{"10008 윤주원", "10006 강시우"}));
        }

        // Another shop with the same caller: had the click below not replaced 10008, this shop's
        // register would list them, which the check near the end rules out.
        auto dialog = Open(QStringLiteral("홍콩반점 신촌점"), caller);
        dialog->m_cboSearchKind->setCurrentIndex(CDlgBadCustomerList::SearchByName);
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD), QStringLiteral("정하은"));
        Click(*dialog, CDlgBadCustomerList::IDC_SEARCH);
        const int row = RowOfCode(dialog->m_wndCustomerList, 10005);
        QVERIFY(row >= 0);
        ClickRow(dialog->m_wndCustomerList, row);
        QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_CUSTOMER_NAME)->text(),
                 QStringLiteral("정하은"));
        // A later search that no longer lists the clicked customer changes
        // nothing: the fields still name them.
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD), QStringLiteral("김민준"));
        Click(*dialog, CDlgBadCustomerList::IDC_SEARCH);
        MessageBoxRecorder boxes;
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kRegistered});
        const QStringList shown = Shown(dialog->m_wndBadCustomerList);
        // value(0) gives an empty string for an empty list, so a missing row fails the comparison
        // instead of stopping the program.
        QCOMPARE(shown.value(0), QStringLiteral("10005 정하은"));
        QVERIFY(!shown.contains(QStringLiteral("10008 윤주원")));
        // The caller's code outlives both the click and the registration of 10005, so the clicked
        // customer is kept apart from it.
        QCOMPARE(dialog->m_nCustomerCode, caller.code);
    }

    void registerRefusedByDatabase()
    {
        // A shop that is gone by the time the operator registers.
        auto dialog = Open(kOlive, {10001, QStringLiteral("김민준"), QString()});
        // Changed after opening, so the dialog has loaded the register of a real shop and the
        // registration is the first to meet the unknown code.
        dialog->m_nShopCode = 999999;
        MessageBoxRecorder boxes;
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kError});
        // The shop's rows were loaded at opening; the empty grid shows that the register is read
        // again, now for 999999, even after a refusal.
        QCOMPARE(dialog->m_wndBadCustomerList->GetRowCount(), 0);
    }

    void clickedRegisteredCustomerIsNamed()
    {
        auto dialog = Open(kOlive);
        const int row = RowOfCode(dialog->m_wndBadCustomerList, 10004);
        ClickRow(dialog->m_wndBadCustomerList, row);
        QCOMPARE(Edit(*dialog, CDlgBadCustomerList::IDC_BAD_CUSTOMER_NAME)->text(),
                 QStringLiteral("최도윤"));
        // The member must follow the field, since both name the clicked customer.
        QCOMPARE(dialog->m_strBadCustomerName, QStringLiteral("최도윤"));
    }

    // Two operators on the same register: the second release finds the
    // customer released already; one deleted outside the console is an error.
    void release()
    {
        const QString shop = QStringLiteral("홍콩반점 신촌점");
        auto first = Open(shop);
        // Opened before the first dialog releases anyone, so its list still shows the customer
        // once they are released.
        auto second = Open(shop);
        MessageBoxRecorder boxes;
        // Makes sure that the press has no customer to act on.
        first->m_wndBadCustomerList->clearSelection();
        Click(*first, CDlgBadCustomerList::IDC_RELEASE);
        QCOMPARE(boxes.Texts(), QStringList{kNone});

        const int count = second->m_wndBadCustomerList->GetRowCount();
        // Both dialogs pick 10004 while both still list them; the presses below then release the
        // same customer one after the other.
        for (auto* dialog : {first.get(), second.get()})
            dialog->m_wndBadCustomerList->selectRow(RowOfCode(dialog->m_wndBadCustomerList, 10004));
        boxes.Clear();
        Click(*first, CDlgBadCustomerList::IDC_RELEASE);
        Click(*second, CDlgBadCustomerList::IDC_RELEASE);
        QCOMPARE(boxes.Texts(), (QStringList{kReleased, kAlreadyReleased}));
        for (auto* dialog : {first.get(), second.get()}) {
            // The refused release reloads its list too: both end one row short of the count taken
            // before.
            QCOMPARE(dialog->m_wndBadCustomerList->GetRowCount(), count - 1);
            QCOMPARE(RowOfCode(dialog->m_wndBadCustomerList, 10004), -1);
        }

        // The row goes behind the dialog's back. Its grid still lists 10010, so the customer can
        // be selected and the release has nothing to act on.
        QVERIFY(
            TestDatabase::Instance().Exec("DELETE FROM bad_customers WHERE customer_code = 10010"));
        first->m_wndBadCustomerList->selectRow(RowOfCode(first->m_wndBadCustomerList, 10010));
        boxes.Clear();
        Click(*first, CDlgBadCustomerList::IDC_RELEASE);
        QCOMPARE(boxes.Texts(), QStringList{kError});
        // The list is read again after an error as well, which removes the stale row.
        QCOMPARE(RowOfCode(first->m_wndBadCustomerList, 10010), -1);
    }

    // A release leaves no field naming the released customer: the clicked
    // registered customer goes, and so does the customer to register when
    // it was the released one; another customer to register stays.
    void releaseClearsTheReleasedCustomer()
    {
        auto dialog = Open(kOlive); // 10002 and 10004 registered
        dialog->m_cboSearchKind->setCurrentIndex(CDlgBadCustomerList::SearchByName);
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_KEYWORD), QStringLiteral("최도윤"));
        Click(*dialog, CDlgBadCustomerList::IDC_SEARCH);
        ClickRow(dialog->m_wndCustomerList, RowOfCode(dialog->m_wndCustomerList, 10004));
        Type(Edit(*dialog, CDlgBadCustomerList::IDC_REASON), QStringLiteral("재등록 사유"));
        // Reads the four fields in a fixed order: name, phone and reason of the customer to
        // register, then the clicked registered customer. The expected lists below follow it.
        auto fields = [&] {
            QStringList texts;
            for (int id :
                 {CDlgBadCustomerList::IDC_CUSTOMER_NAME, CDlgBadCustomerList::IDC_CUSTOMER_PHONE,
                  CDlgBadCustomerList::IDC_REASON, CDlgBadCustomerList::IDC_BAD_CUSTOMER_NAME})
                texts << Edit(*dialog, id)->text();
            return texts;
        };
        // A failing check in this lambda returns from the lambda alone. The failure is recorded,
        // but the test goes on with the next statement.
        auto release = [&](int code) {
            ClickRow(dialog->m_wndBadCustomerList, RowOfCode(dialog->m_wndBadCustomerList, code));
            // Shows that the click filled the field, so that finding it empty afterwards means the
            // release cleared it.
            QVERIFY(!Edit(*dialog, CDlgBadCustomerList::IDC_BAD_CUSTOMER_NAME)->text().isEmpty());
            MessageBoxRecorder boxes;
            Click(*dialog, CDlgBadCustomerList::IDC_RELEASE);
            QCOMPARE(boxes.Texts(), QStringList{kReleased});
            QCOMPARE(RowOfCode(dialog->m_wndBadCustomerList, code), -1);
        };

        // 10002 is not the customer to register, so the first three fields stay and just the last
        // one empties.
        release(10002);
        QCOMPARE(fields(), (QStringList{"최도윤", "01056789012", "재등록 사유", ""}));
        // 10004 is also the customer to register, so name, phone and the typed reason go as well.
        release(10004);
        QCOMPARE(fields(), (QStringList{"", "", "", ""}));
        QCOMPARE(dialog->m_strBadCustomerName, QString());
        MessageBoxRecorder boxes;
        // Empty fields could still hide a remembered customer; the refusal shows that there is
        // none left to register.
        Click(*dialog, CDlgBadCustomerList::IDC_REGISTER);
        QCOMPARE(boxes.Texts(), QStringList{kNone});
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDlgBadCustomerList)
#include "tst_dlgbadcustomerlist.moc"
