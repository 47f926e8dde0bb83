// Every dialog that works on the database, with the server stopped and
// started under it, and with the console's server process hung: the operator
// is told once, nothing typed in an open editor is lost, nothing is stored
// from a save that was said to fail, and the same action works once the
// server is back.
#include "app/Appearance.h"
#include "app/TolvaneApp.h"
#include "core/records/RecordFindBadCustomer.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgCustomerCallList.h"
#include "dialogs/DlgCustomerCashList.h"
#include "dialogs/DlgEvent.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgSetPowerLink.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/FaultServer.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the operator can type or choose in a dialog, by control.
QStringList TypedFields(const QWidget* dialog)
{
    // Gives one "name=value" entry for each control the operator can fill. The lists taken before
    // and after a fault come from the same dialog, so plain comparison finds a changed, missing or
    // added field. Read-only texts are left out, since the program fills those.
    QStringList fields;
    for (const QWidget* control : dialog->findChildren<QWidget*>()) {
        // The name comes first, so a failed comparison tells which control lost its content.
        // Type() below relies on the names being the controls' numbers.
        const QString id = control->objectName() + QLatin1Char('=');
        if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            if (!edit->isReadOnly())
                fields << id + edit->text();
        } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) {
            if (!text->isReadOnly())
                fields << id + text->toPlainText();
        } else if (const auto* chooser = qobject_cast<const QComboBox*>(control)) {
            fields << id + chooser->currentText();
        } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
            fields << id + QString::number(check->isChecked());
        } else if (const auto* date = qobject_cast<const QDateTimeEdit*>(control)) {
            fields << id + date->dateTime().toString(Qt::ISODate);
        }
    }
    return fields;
}

// Looks for a line edit first and otherwise takes the control for a memo, so the cases need not
// say which kind a field is.
void Type(const QWidget* dialog, int id, const QString& text)
{
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::number(id)))
        edit->setText(text);
    else
        Item<QPlainTextEdit>(dialog, id)->setPlainText(text);
}

void Click(const QWidget* dialog, int id)
{
    Item<QPushButton>(dialog, id)->click();
    QVERIFY(WaitForLists());
}

// Selects the row of a customer in a registry list; false when it is not
// listed.
bool SelectCustomer(CReportGrid* grid, int customerCode)
{
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        // Rows with another kind of record are passed over by the cast and do not count as a
        // match.
        const auto* record = dynamic_cast<const CRecordFindBadCustomer*>(grid->GetRowRecord(row));
        if (record && record->m_nCustomerCode == customerCode) {
            grid->selectRow(row);
            return true;
        }
    }
    return false;
}

// Codes of the demo data the cases work on, read once the database is made.
struct DemoCodes
{
    int shop = 0; // a shop with calls, a balance and bad customers
    QString shopName;
    int groupShop = 0;    // a shop with menu groups
    int event = 0;        // a category pop-up
    int customer = 0;     // a customer with calls and points
    int badCustomer = 0;  // registered at `shop` and not released
    int freeCustomer = 0; // never registered at `shop`
};
// Filled by initTestCase, which Qt Test runs ahead of the other tests and their data functions.
// The case lists take their codes from here each time they are built.
DemoCodes g_codes;

// An editor in which the operator typed something and pressed its button.
// `stored` counts what the action writes; a successful action moves it by
// `change`. `failure` is the dialog's own word for a failed save.
struct EditorCase
{
    // Also the data row's name, by which Find() gets the case back, so it has to be unique within
    // its list.
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open; // made, filled and shown
    // Run twice on the same dialog, once during the fault and once after it, so it must not depend
    // on being the first attempt.
    std::function<void(QDialog*)> act;
    QString stored;
    // Compared with the count taken before the fault, not with a fixed total, so rows left by
    // earlier runs do no harm.
    int change;
    QString failure;
    QString success;    // a box the dialog shows after a save; empty when there is none
    bool closes;        // a save ends the dialog with OK
    QString consistent; // a query that is "t" while related rows agree, or empty
};

// Builds the list anew on each call. The lambdas capture the codes by value, so they stay usable
// after this function has returned and the list itself is gone.
std::vector<EditorCase> EditorCases()
{
    const DemoCodes& c = g_codes;
    return {
        {"shop editor: register",
         [] {
             auto d = std::make_unique<CDlgCompanyInfo>();
             d->show();
             Type(d.get(), CDlgCompanyInfo::IDC_SHOP_NAME, QStringLiteral("장애 중 가게"));
             Type(d.get(), CDlgCompanyInfo::IDC_PHONE, QStringLiteral("025550101"));
             Type(d.get(), CDlgCompanyInfo::IDC_MEMO, QStringLiteral("잃으면 안 되는 메모"));
             // A choice besides the typed texts, so the comparison of fields covers a combo box
             // too.
             Item<QComboBox>(d.get(), CDlgCompanyInfo::IDC_CATEGORY)->setCurrentIndex(2);
             return d;
         },
         [](QDialog* d) { Click(d, CDlgCompanyInfo::IDC_SAVE); },
         QStringLiteral("SELECT count(*) FROM shops WHERE shop_name = '장애 중 가게'"), 1,
         QStringLiteral("등록 중 오류가 발생했습니다."), QString(), true, QString()},
        {"power-link editor: save",
         [c] {
             // Counts the shop's links as a whole, since a link has no text to know it by. The
             // links saved by earlier runs stay, and the count simply starts higher.
             auto d = std::make_unique<CDlgSetPowerLink>();
             d->m_nShopCode = c.shop;
             d->m_strShopName = c.shopName;
             d->show();
             Type(d.get(), CDlgSetPowerLink::IDC_AD_ORDER, QStringLiteral("77"));
             return d;
         },
         [](QDialog* d) { Click(d, CDlgSetPowerLink::IDC_SAVE); },
         QStringLiteral("SELECT count(*) FROM power_links WHERE shop_code = %1").arg(c.shop), 1,
         QStringLiteral("저장 중 오류가 발생했습니다."), QStringLiteral("저장되었습니다."), true,
         QString()},
        {"menu editor: register",
         [c] {
             auto d = std::make_unique<CDlgMenu>();
             d->m_nShopCode = c.groupShop;
             d->show();
             Type(d.get(), CDlgMenu::IDC_ORDER, QStringLiteral("5"));
             Type(d.get(), CDlgMenu::IDC_MENU_NAME, QStringLiteral("장애 중 메뉴"));
             Type(d.get(), CDlgMenu::IDC_PRICE, QStringLiteral("9000"));
             // Entry 0 is the "선택" prompt, so 1 is the first real group. groupShop was chosen to
             // have one.
             Item<QComboBox>(d.get(), CDlgMenu::IDC_GROUP)->setCurrentIndex(1);
             return d;
         },
         // Saved without a photo: the question is answered yes.
         [](QDialog* d) { Click(d, CDlgMenu::IDC_SAVE); },
         QStringLiteral("SELECT count(*) FROM menus WHERE menu_name = '장애 중 메뉴'"), 1,
         QStringLiteral("등록 중 오류가 발생했습니다."), QString(), true, QString()},
        {"group editor: add",
         [c] {
             // A successful addition leaves this editor open, so the proof of success is the box
             // and the stored row, not the dialog's result.
             auto d = std::make_unique<CDlgGroupName>();
             d->m_nShopCode = c.groupShop;
             d->show();
             Type(d.get(), CDlgGroupName::IDC_GROUP_NAME, QStringLiteral("장애 중 그룹"));
             Type(d.get(), CDlgGroupName::IDC_ORDER, QStringLiteral("9"));
             return d;
         },
         [](QDialog* d) { Click(d, CDlgGroupName::IDC_ADD); },
         QStringLiteral("SELECT count(*) FROM menu_groups WHERE group_name = '장애 중 그룹'"), 1,
         QStringLiteral("적용 중 오류가 발생했습니다."), QStringLiteral("적용되었습니다!"), false,
         QString()},
        {"event editor: change",
         [c] {
             // Works on an existing event: the count goes from 0 to 1 because the row takes on the
             // new title, not because a row is added. init() gives the title back before the next
             // case.
             auto d = std::make_unique<CDlgEvent>();
             d->m_nEventCode = c.event;
             d->m_nKind = 2;
             d->m_strTitle = QStringLiteral("원래 제목");
             d->show();
             Type(d.get(), CDlgEvent::IDC_TITLE, QStringLiteral("장애 중 제목"));
             return d;
         },
         [](QDialog* d) { Click(d, CDlgEvent::IDC_SAVE); },
         QStringLiteral("SELECT count(*) FROM events WHERE title = '장애 중 제목'"), 1,
         QStringLiteral("등록 중 오류가 발생했습니다."), QString(), true, QString()},
        {"shop balance: charge",
         [c] {
             // A charge touches two places, the movement and the shop's own balance. The last
             // query compares that balance with the newest movement's, so a charge stored by
             // halves is found even when the count is right.
             auto d = std::make_unique<CDlgCompanyCashList>();
             d->m_nShopCode = c.shop;
             d->m_strShopName = c.shopName;
             d->show();
             Type(d.get(), CCashListDialog::IDC_AMOUNT, QStringLiteral("5000"));
             Type(d.get(), CCashListDialog::IDC_MEMO, QStringLiteral("장애 중 충전"));
             return d;
         },
         [](QDialog* d) { Click(d, CCashListDialog::IDC_CHARGE); },
         QStringLiteral("SELECT count(*) FROM cash_movements WHERE memo = '장애 중 충전'"), 1,
         QStringLiteral("등록 중 오류발생"), QString(), false,
         QStringLiteral("SELECT s.cash_balance = m.balance FROM shops s, "
                        "(SELECT balance FROM cash_movements WHERE shop_code = %1 "
                        "ORDER BY movement_code DESC LIMIT 1) m WHERE s.shop_code = %1")
             .arg(c.shop)},
        {"customer points: credit",
         [c] {
             // The same pair for a customer: the point balance must agree with the newest point
             // movement.
             auto d = std::make_unique<CDlgCustomerCashList>();
             d->m_nCustomerCode = c.customer;
             d->show();
             Type(d.get(), CCashListDialog::IDC_AMOUNT, QStringLiteral("700"));
             Type(d.get(), CCashListDialog::IDC_MEMO, QStringLiteral("장애 중 적립"));
             return d;
         },
         [](QDialog* d) { Click(d, CCashListDialog::IDC_CHARGE); },
         QStringLiteral("SELECT count(*) FROM point_movements WHERE memo = '장애 중 적립'"), 1,
         QStringLiteral("등록 중 오류발생"), QString(), false,
         QStringLiteral("SELECT c.point_balance = m.balance FROM customers c, "
                        "(SELECT balance FROM point_movements WHERE customer_code = %1 "
                        "ORDER BY movement_code DESC LIMIT 1) m WHERE c.customer_code = %1")
             .arg(c.customer)},
        {"bad-customer registry: register",
         [c] {
             // Needs a customer with no open registration at this shop. init() deletes the one
             // this case stores, so it can run again under the next fault.
             auto d = std::make_unique<CDlgBadCustomerList>();
             d->m_nShopCode = c.shop;
             d->m_nCustomerCode = c.freeCustomer;
             d->show();
             Type(d.get(), CDlgBadCustomerList::IDC_REASON, QStringLiteral("장애 중 등록 사유"));
             return d;
         },
         [](QDialog* d) { Click(d, CDlgBadCustomerList::IDC_REGISTER); },
         QStringLiteral("SELECT count(*) FROM bad_customers WHERE shop_code = %1 AND "
                        "customer_code = %2 AND released_at IS NULL")
             .arg(c.shop)
             .arg(c.freeCustomer),
         1, QStringLiteral("등록 중 오류 발생!"), QStringLiteral("불량고객 등록 성공!"), false,
         QString()},
        {"bad-customer registry: release",
         [c] {
             auto d = std::make_unique<CDlgBadCustomerList>();
             d->m_nShopCode = c.shop;
             d->show();
             return d;
         },
         // The operator reloads a list that lost its rows, and picks the
         // customer again.
         [c](QDialog* d) {
             auto* registry = static_cast<CDlgBadCustomerList*>(d);
             // The row may be gone after a failed read, so it is looked up by customer code on
             // each attempt rather than by a remembered position.
             if (!SelectCustomer(registry->m_wndBadCustomerList, c.badCustomer)) {
                 Click(d, CDlgBadCustomerList::IDC_RELOAD);
                 // A failure here leaves just the lambda. The calling test goes on and fails in
                 // its own checks, as the release was not asked for.
                 QVERIFY(SelectCustomer(registry->m_wndBadCustomerList, c.badCustomer));
             }
             Click(d, CDlgBadCustomerList::IDC_RELEASE);
         },
         QStringLiteral("SELECT count(*) FROM bad_customers WHERE shop_code = %1 AND "
                        "customer_code = %2 AND released_at IS NULL")
             .arg(c.shop)
             .arg(c.badCustomer),
         -1, QStringLiteral("등록 중 오류 발생!"), QStringLiteral("불량고객 해제되었습니다."),
         false, QString()},
    };
}

// A dialog that reads rows, opened or asked to read again during the fault.
// `open` makes and shows it; `act`, when set, is the action taken on the
// open dialog (without it, opening is the action); `shown` counts the rows
// it shows.
struct ReadCase
{
    // Serves as the data row's name and as the key for Find().
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
    // An empty function tests as false, which is how ReadUnderFault tells the two kinds of case
    // apart.
    std::function<void(QDialog*)> act;
    std::function<int(QDialog*)> shown;
    QString untrue = QString(); // what the failure must not be taken for
};

std::vector<ReadCase> ReadCases()
{
    const DemoCodes& c = g_codes;
    return {
        {"shop calls: search",
         [c] {
             auto d = std::make_unique<CDlgCompanyCallList>();
             d->m_nShopCode = c.shop;
             d->show();
             return d;
         },
         [](QDialog* d) { Click(d, CCallListDialog::IDC_SEARCH); },
         [](QDialog* d) { return static_cast<CCallListDialog*>(d)->m_wndCallList->GetRowCount(); }},
        {"customer calls: search",
         [c] {
             auto d = std::make_unique<CDlgCustomerCallList>();
             d->m_nCustomerCode = c.customer;
             d->show();
             return d;
         },
         [](QDialog* d) { Click(d, CCallListDialog::IDC_SEARCH); },
         [](QDialog* d) { return static_cast<CCallListDialog*>(d)->m_wndCallList->GetRowCount(); }},
        {"shop balance: search",
         [c] {
             auto d = std::make_unique<CDlgCompanyCashList>();
             d->m_nShopCode = c.shop;
             d->show();
             Type(d.get(), CCashListDialog::IDC_AMOUNT, QStringLiteral("3000"));
             Type(d.get(), CCashListDialog::IDC_MEMO, QStringLiteral("입력 중인 메모"));
             return d;
         },
         [](QDialog* d) { Click(d, CCashListDialog::IDC_SEARCH); },
         [](QDialog* d) { return static_cast<CCashListDialog*>(d)->m_wndCashList->GetRowCount(); }},
        {"customer points: search",
         [c] {
             auto d = std::make_unique<CDlgCustomerCashList>();
             d->m_nCustomerCode = c.customer;
             d->show();
             return d;
         },
         [](QDialog* d) { Click(d, CCashListDialog::IDC_SEARCH); },
         [](QDialog* d) { return static_cast<CCashListDialog*>(d)->m_wndCashList->GetRowCount(); }},
        {"bad-customer registry: find customers",
         [c] {
             auto d = std::make_unique<CDlgBadCustomerList>();
             d->m_nShopCode = c.shop;
             d->show();
             Item<QComboBox>(d.get(), CDlgBadCustomerList::IDC_SEARCH_KIND)->setCurrentIndex(1);
             Type(d.get(), CDlgBadCustomerList::IDC_KEYWORD, QStringLiteral("김지"));
             return d;
         },
         [](QDialog* d) { Click(d, CDlgBadCustomerList::IDC_SEARCH); },
         [](QDialog* d) {
             return static_cast<CDlgBadCustomerList*>(d)->m_wndCustomerList->GetRowCount();
         }},
        {"bad-customer registry: reload",
         [c] {
             auto d = std::make_unique<CDlgBadCustomerList>();
             d->m_nShopCode = c.shop;
             d->show();
             return d;
         },
         [](QDialog* d) { Click(d, CDlgBadCustomerList::IDC_RELOAD); },
         [](QDialog* d) {
             return static_cast<CDlgBadCustomerList*>(d)->m_wndBadCustomerList->GetRowCount();
         }},
        {"group editor: open",
         [c] {
             auto d = std::make_unique<CDlgGroupName>();
             d->m_nShopCode = c.groupShop;
             d->show();
             return d;
         },
         {},
         [](QDialog* d) {
             return static_cast<CDlgGroupName*>(d)
                 ->GetDlgItem<CReportGrid>(CDlgGroupName::IDC_GROUP_LIST)
                 ->GetRowCount();
         }},
        {"menu editor: open",
         [c] {
             auto d = std::make_unique<CDlgMenu>();
             d->m_nShopCode = c.groupShop;
             d->show();
             return d;
         },
         {},
         // The group chooser's groups, "선택" aside.
         [](QDialog* d) { return Item<QComboBox>(d, CDlgMenu::IDC_GROUP)->count() - 1; },
         QStringLiteral("등록된 그룹명이 없습니다. 그룹명 등록 후 이용하세요")},
        {"shop editor: open",
         [c] {
             auto d = std::make_unique<CDlgCompanyInfo>();
             d->m_nShopCode = c.shop;
             d->show();
             return d;
         },
         {},
         [](QDialog* d) {
             return Item<QLineEdit>(d, CDlgCompanyInfo::IDC_SHOP_NAME)->text().isEmpty() ? 0 : 1;
         }},
    };
}

// Returns a copy because the callers pass a temporary list, so a reference into it would dangle.
template <class Case> Case Find(const std::vector<Case>& cases, const QByteArray& name)
{
    for (const Case& c : cases)
        if (name == c.name)
            return c;
    // qFatal() ends the program, so no value is needed after it. It is reached when a data row
    // names a case that the list lacks.
    qFatal("no case %s", name.constData());
}

// The rows carry the name alone, since a struct of functions would first have to be made known to
// Qt's type system. The test looks the case up again by that name.
void AddFaultRows(const QStringList& names)
{
    QTest::addColumn<QByteArray>("name");
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name.toUtf8();
}

} // namespace

class TestDialogFaults : public QObject
{
    Q_OBJECT

private:
    FaultServer m_server;
    // Held by pointer so that it can be made after the connection and dropped before it ends.
    std::unique_ptr<LoadedDocument> m_doc;

    // Types, fails during the fault, keeps what was typed, stores nothing;
    // then, with the server back, the same action stores exactly once.
    void EditorUnderFault(Fault fault)
    {
        QFETCH(QByteArray, name);
        const EditorCase c = Find(EditorCases(), name);
        MessageBoxRecorder boxes;
        ModalDriver driver;
        std::unique_ptr<QDialog> dialog = c.open();
        QVERIFY(WaitForLists());
        QVERIFY(dialog->isVisible());
        const QStringList typed = TypedFields(dialog.get());
        const int before = m_server.Number(c.stored);
        boxes.Clear();

        QVERIFY(m_server.Begin(fault));
        {
            auto end = qScopeGuard([this] { m_server.End(); });
            c.act(dialog.get());
            CheckToldOnce(boxes, fault, c.failure);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QCOMPARE(TypedFields(dialog.get()), typed);
            end.dismiss();
            QVERIFY(m_server.End());
        }
        // Nothing of the failed save, then or later.
        QCOMPARE(m_server.Number(c.stored), before);
        if (!c.consistent.isEmpty())
            QCOMPARE(m_server.Query(c.consistent), QStringLiteral("t"));

        boxes.Clear();
        WaitPastDoubleClick();
        c.act(dialog.get());
        QCOMPARE(dialog->result(), int(c.closes ? QDialog::Accepted : QDialog::Rejected));
        if (!c.success.isEmpty())
            QVERIFY2(boxes.Texts().contains(c.success), qPrintable(boxes.Texts().join(" / ")));
        for (const MessageBoxRecorder::Box& box : boxes.Boxes())
            QVERIFY2(box.caption != kDiagnosticsCaption, qPrintable(box.text));
        QCOMPARE(m_server.Number(c.stored), before + c.change);
        if (!c.consistent.isEmpty())
            QCOMPARE(m_server.Query(c.consistent), QStringLiteral("t"));
    }

    void ReadUnderFault(Fault fault)
    {
        QFETCH(QByteArray, name);
        const ReadCase c = Find(ReadCases(), name);
        MessageBoxRecorder boxes;
        ModalDriver driver;
        std::unique_ptr<QDialog> dialog;
        if (c.act) {
            dialog = c.open();
            QVERIFY(WaitForLists());
        }
        const QStringList typed = dialog ? TypedFields(dialog.get()) : QStringList();
        boxes.Clear();

        QVERIFY(m_server.Begin(fault));
        {
            auto end = qScopeGuard([this] { m_server.End(); });
            if (c.act) {
                c.act(dialog.get());
                QCOMPARE(TypedFields(dialog.get()), typed);
            } else {
                dialog = c.open();
            }
            // A dialog that closes on a failed read does so once shown.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            QVERIFY(WaitForLists());
            CheckTold(boxes);
            if (!c.untrue.isEmpty()) {
                QVERIFY(!boxes.Texts().contains(c.untrue));
                QVERIFY(driver.seen.isEmpty());
            }
            end.dismiss();
            QVERIFY(m_server.End());
        }

        boxes.Clear();
        if (c.act) {
            WaitPastDoubleClick();
            c.act(dialog.get());
        } else {
            dialog.reset();
            dialog = c.open();
            QCoreApplication::processEvents();
            QVERIFY(WaitForLists());
            QVERIFY(dialog->isVisible());
        }
        QVERIFY(c.shown(dialog.get()) > 0);
        QVERIFY2(boxes.Boxes().empty(), qPrintable(boxes.Texts().join(" / ")));
    }

    // Building the list makes no dialogs, since the open functions are not called here.
    static QStringList EditorNames()
    {
        QStringList names;
        for (const EditorCase& c : EditorCases())
            names << QString::fromUtf8(c.name);
        return names;
    }

    static QStringList ReadNames()
    {
        QStringList names;
        for (const ReadCase& c : ReadCases())
            names << QString::fromUtf8(c.name);
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        ApplyConsoleAppearance();
        EnsureUtf8CharacterLocale();
        ApplicationSession().DisconnectDatabase();
        QVERIFY(ConnectTestSession(ApplicationSession(), m_server.Settings()));
        m_doc = std::make_unique<LoadedDocument>();

        g_codes.shop =
            m_server.Number("SELECT shop_code FROM bad_customers WHERE released_at IS NULL "
                            "AND shop_code IN (SELECT shop_code FROM calls) "
                            "AND shop_code IN (SELECT shop_code FROM cash_movements) "
                            "ORDER BY shop_code LIMIT 1");
        g_codes.shopName = m_server.Query(
            QStringLiteral("SELECT shop_name FROM shops WHERE shop_code = %1").arg(g_codes.shop));
        g_codes.badCustomer =
            m_server.Number(QStringLiteral("SELECT min(customer_code) FROM bad_customers "
                                           "WHERE shop_code = %1 AND released_at IS NULL")
                                .arg(g_codes.shop));
        g_codes.freeCustomer = m_server.Number(
            QStringLiteral("SELECT min(customer_code) FROM customers WHERE customer_code NOT IN "
                           "(SELECT customer_code FROM bad_customers WHERE shop_code = %1)")
                .arg(g_codes.shop));
        g_codes.groupShop = m_server.Number("SELECT min(shop_code) FROM menu_groups");
        g_codes.event = m_server.Number("SELECT min(event_code) FROM events");
        g_codes.customer =
            m_server.Number("SELECT min(customer_code) FROM customers WHERE customer_code IN "
                            "(SELECT customer_code FROM calls) AND customer_code IN "
                            "(SELECT customer_code FROM point_movements)");
        QVERIFY(g_codes.shop > 0 && g_codes.badCustomer > 0 && g_codes.freeCustomer > 0 &&
                g_codes.groupShop > 0 && g_codes.event > 0 && g_codes.customer > 0);
    }

    void cleanupTestCase()
    {
        m_doc.reset();
        ApplicationSession().DisconnectDatabase();
    }

    // Qt Test calls this before each data row, not once for a whole test function. The one-hour
    // limit is there to undo the release case while leaving older releases as they are. Movements
    // and power links are not removed, which is why those cases compare with a count taken
    // beforehand.
    void init()
    {
        // Each case starts from the same rows, whatever the last one stored.
        QVERIFY(m_server.Exec(
            QStringLiteral("DELETE FROM shops WHERE shop_name = '장애 중 가게';"
                           "DELETE FROM menus WHERE menu_name = '장애 중 메뉴';"
                           "DELETE FROM menu_groups WHERE group_name = '장애 중 그룹';"
                           "UPDATE events SET title = '원래 제목' WHERE title = '장애 중 제목';"
                           "DELETE FROM bad_customers WHERE shop_code = %1 "
                           "AND customer_code = %2;"
                           "UPDATE bad_customers SET released_at = NULL "
                           "WHERE released_at > localtimestamp - interval '1 hour';")
                .arg(g_codes.shop)
                .arg(g_codes.freeCustomer)));
    }

    // The same names feed the three editor tests, so a new entry in EditorCases() is run under
    // each of the faults without further changes.
    void editorWithServerStopped_data() { AddFaultRows(EditorNames()); }
    void editorWithServerStopped() { EditorUnderFault(Fault::Stopped); }
    void editorWithServerRestarted_data() { AddFaultRows(EditorNames()); }
    void editorWithServerRestarted() { EditorUnderFault(Fault::Restarted); }
    void editorWithServerHung_data() { AddFaultRows(EditorNames()); }
    void editorWithServerHung() { EditorUnderFault(Fault::Hung); }

    // The read cases run with the server stopped and with it hung, but not with it restarted.
    void readWithServerStopped_data() { AddFaultRows(ReadNames()); }
    void readWithServerStopped() { ReadUnderFault(Fault::Stopped); }
    void readWithServerHung_data() { AddFaultRows(ReadNames()); }
    void readWithServerHung() { ReadUnderFault(Fault::Hung); }

    // The login asked while the server is away refuses, and the next
    // attempt with the server back lets the operator in.
    void loginWithServerStopped()
    {
        MessageBoxRecorder boxes;
        CDlgLogin login;
        login.show();
        // Entered once, before the fault. The second attempt below enters nothing, so its success
        // also shows that both fields were kept.
        Type(&login, CDlgLogin::IDC_EDIT_ID, QStringLiteral("demo"));
        Type(&login, CDlgLogin::IDC_EDIT_PASSWORD, QStringLiteral("demo1234"));
        QVERIFY(m_server.Begin(Fault::Stopped));
        {
            // Brings the server back even when one of the checks in this block fails, as the cases
            // after this one need it.
            auto end = qScopeGuard([this] { m_server.End(); });
            Click(&login, CDlgLogin::IDC_LOGIN);
            // That the server is away, not that the password was wrong.
            QCOMPARE(boxes.Texts(), QStringList{kCannotConnectText});
            QCOMPARE(login.result(), int(QDialog::Rejected));
            end.dismiss();
            QVERIFY(m_server.End());
        }
        // The same dialog tries again, without being reopened.
        Click(&login, CDlgLogin::IDC_LOGIN);
        QCOMPARE(login.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestDialogFaults)
#include "tst_dialogfaults.moc"
