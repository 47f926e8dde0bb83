// Every work view, inside a real main frame, with the server stopped and
// started under it and with the console's server process hung: each action
// tells the operator once, a deletion that failed says so and deletes
// nothing, and the same action works once the server is back.
#include "app/Appearance.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "core/records/RecordEvent.h"
#include "core/records/RecordMenu.h"
#include "core/records/RecordPowerLink.h"
#include "core/records/RecordShopInfo.h"
#include "support/AppFixture.h"
#include "support/FaultServer.h"
#include "support/ListWait.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "views/ViewAdbertising.h"
#include "views/ViewCashSave.h"
#include "views/ViewCustomer.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QDateTimeEdit>
#include <QtTest>

#include <functional>

namespace {

// Every deletion case carries this as its failure text, and that non-empty text is what sends
// ActionUnderFault to CheckToldOnce instead of CheckTold.
const QString kDeletionFailed = QStringLiteral("삭제하지 못했습니다. 목록을 다시 불러옵니다.");

// Borrowed from the fixture's m_frame. It is set once the frame is on screen and nulled before the
// frame is destroyed, so the case functions may run only between those two points.
CMainFrame* g_frame = nullptr;
int g_nMenuShop = 0; // a shop with a menu

// Switches to the tab before looking the view up, so even a mere row count brings that view to the
// front. The result is null when the tab's view is not a View.
template <class View> View* ViewOf(int tab)
{
    g_frame->SwitchView(tab);
    return qobject_cast<View*>(g_frame->FindView(tab));
}

CViewShop* ShopView()
{
    return ViewOf<CViewShop>(ID_TAB_SHOP);
}

// The first displayed row whose record passes `match`, -1 when none does.
template <class Record> int RowWhere(CReportGrid* grid, const std::function<bool(Record*)>& match)
{
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        // A row holding another kind of record casts to null and is skipped, so `match` is never
        // handed a null pointer.
        auto* record = dynamic_cast<Record*>(grid->GetRowRecord(row));
        if (record && match(record))
            return row;
    }
    return -1;
}

// Selects the first row whose record passes `match`; false when none does.
template <class Record> bool Select(CReportGrid* grid, const std::function<bool(Record*)>& match)
{
    const int row = RowWhere<Record>(grid, match);
    if (row < 0)
        return false;
    // Drops any earlier selection first, so that the command which follows finds this row alone
    // selected.
    grid->clearSelection();
    grid->selectRow(row);
    return true;
}

// Rows the console adds for the deletions, one of each kind.
const char* kThrowaways = R"SQL(
DELETE FROM shops WHERE shop_name = '지울 가게';
DELETE FROM events WHERE title = '지울 광고';
DELETE FROM menus WHERE menu_name = '지울 메뉴';
INSERT INTO shops (shop_name, category_code) VALUES ('지울 가게', 12);
INSERT INTO power_links (shop_code, start_at, end_at, advertise, ad_order)
SELECT shop_code, localtimestamp(0), localtimestamp(0) + interval '30 days', 1, 99
  FROM shops WHERE shop_name = '지울 가게';
INSERT INTO menus (shop_code, menu_number, group_code, menu_name, price)
SELECT shop_code, 99, group_code, '지울 메뉴', 1000
  FROM menu_groups WHERE group_code = (SELECT min(group_code) FROM menu_groups);
INSERT INTO events (title, start_at, end_at, advertise, kind)
VALUES ('지울 광고', localtimestamp(0), localtimestamp(0) + interval '7 days', 1, 2);
)SQL";

// One action of a view. `load` shows the view's rows; `act` is what the
// operator does (the load itself when not set); `shown` counts the rows the
// view shows afterwards. A deletion also names what it removes (`stored`, a
// count) and its words.
struct ViewCase
{
    const char* name = "";
    // Must be set: ActionUnderFault takes an empty `load` to mean that no case had the wanted
    // name.
    std::function<void()> load;
    std::function<void()> act;
    std::function<int()> shown;
    // SQL that yields the count, run directly on the server. Empty marks a case that deletes
    // nothing and switches off the count checks.
    QString stored;
    QString failure;
    // Looked for among the messages of the second run, after the fault has ended.
    QString success;
};

// Declared ahead because the menu case below calls it, while its body needs g_server, which is
// defined after the table.
int ThrowawayCode(const QString& sql);

std::vector<ViewCase> ViewCases()
{
    return {
        {"shops: search",
         [] { ShopView()->OnCommand(ID_SHOP_SEARCH); },
         {},
         [] {
             return std::min(ShopView()->m_wndShopList->GetRowCount(),
                             ShopView()->m_wndPowerLinkList->GetRowCount());
         },
         QString(),
         QString(),
         QString()},
        {"shops: a shop's menu",
         [] {
             CViewShop* view = ShopView();
             const int code = g_nMenuShop;
             const int row =
                 RowWhere<CRecordShopInfo>(view->m_wndShopList, [code](CRecordShopInfo* r) {
                     return r->m_nShopCode == code;
                 });
             QVERIFY(row >= 0);
             // A click on the shop's row.
             const QModelIndex index = view->m_wndShopList->model()->index(row, 1);
             view->m_wndShopList->scrollTo(index);
             QTest::mouseClick(view->m_wndShopList->viewport(), Qt::LeftButton, {},
                               view->m_wndShopList->visualRect(index).center());
             QVERIFY(WaitForLists());
             QCOMPARE(view->m_nMenuShopCode, code);
         },
         {},
         [] { return ShopView()->m_wndMenuList->GetRowCount(); },
         QString(),
         QString(),
         QString()},
        {"shops: delete a shop", [] { ShopView()->OnCommand(ID_SHOP_SEARCH); },
         [] {
             CViewShop* view = ShopView();
             auto isIt = [](CRecordShopInfo* r) { return r->m_strShopName == "지울 가게"; };
             if (!Select<CRecordShopInfo>(view->m_wndShopList, isIt)) {
                 view->OnCommand(ID_SHOP_SEARCH);
                 QVERIFY(WaitForLists());
                 QVERIFY(Select<CRecordShopInfo>(view->m_wndShopList, isIt));
             }
             view->OnCommand(ID_SHOP_DELETE);
         },
         [] { return ShopView()->m_wndShopList->GetRowCount(); },
         QStringLiteral("SELECT count(*) FROM shops WHERE shop_name = '지울 가게' "
                        "AND deleted_at IS NULL"),
         kDeletionFailed, QStringLiteral("삭제처리 되었습니다.")},
        {"shops: delete a power link", [] { ShopView()->OnCommand(ID_SHOP_SEARCH); },
         [] {
             CViewShop* view = ShopView();
             auto isIt = [](CRecordPowerLink* r) { return r->m_strShopName == "지울 가게"; };
             if (!Select<CRecordPowerLink>(view->m_wndPowerLinkList, isIt)) {
                 view->OnCommand(ID_SHOP_SEARCH);
                 QVERIFY(WaitForLists());
                 QVERIFY(Select<CRecordPowerLink>(view->m_wndPowerLinkList, isIt));
             }
             view->OnCommand(ID_POWERLINK_DELETE);
         },
         [] { return ShopView()->m_wndPowerLinkList->GetRowCount(); },
         QStringLiteral("SELECT count(*) FROM power_links WHERE ad_order = 99"), kDeletionFailed,
         QStringLiteral("삭제되었습니다.")},
        {"shops: delete a menu item",
         [] {
             ShopView()->LoadMenuList(
                 ThrowawayCode("SELECT shop_code FROM menus WHERE menu_name = '지울 메뉴'"));
         },
         [] {
             CViewShop* view = ShopView();
             auto isIt = [](CRecordMenu* r) { return r->m_strMenuName == "지울 메뉴"; };
             if (!Select<CRecordMenu>(view->m_wndMenuList, isIt)) {
                 view->LoadMenuList(
                     ThrowawayCode("SELECT shop_code FROM menus WHERE menu_name = '지울 메뉴'"));
                 QVERIFY(WaitForLists());
                 QVERIFY(Select<CRecordMenu>(view->m_wndMenuList, isIt));
             }
             view->OnCommand(ID_MENU_DELETE);
         },
         [] { return ShopView()->m_wndMenuList->GetRowCount(); },
         QStringLiteral("SELECT count(*) FROM menus WHERE menu_name = '지울 메뉴'"),
         kDeletionFailed, QStringLiteral("삭제되었습니다.")},
        {"advertisements: search",
         [] { ViewOf<CViewAdbertising>(ID_TAB_EVENT)->OnCommand(ID_AD_SEARCH); },
         {},
         [] { return ViewOf<CViewAdbertising>(ID_TAB_EVENT)->m_wndEventGrid->GetRowCount(); },
         QString(),
         QString(),
         QString()},
        {"advertisements: delete",
         [] { ViewOf<CViewAdbertising>(ID_TAB_EVENT)->OnCommand(ID_AD_SEARCH); },
         [] {
             auto* view = ViewOf<CViewAdbertising>(ID_TAB_EVENT);
             auto isIt = [](CRecordEvent* r) { return r->m_strTitle == "지울 광고"; };
             if (!Select<CRecordEvent>(view->m_wndEventGrid, isIt)) {
                 view->OnCommand(ID_AD_SEARCH);
                 QVERIFY(WaitForLists());
                 QVERIFY(Select<CRecordEvent>(view->m_wndEventGrid, isIt));
             }
             view->OnCommand(ID_AD_DELETE);
         },
         [] { return ViewOf<CViewAdbertising>(ID_TAB_EVENT)->m_wndEventGrid->GetRowCount(); },
         QStringLiteral("SELECT count(*) FROM events WHERE title = '지울 광고'"), kDeletionFailed,
         QStringLiteral("삭제처리 되었습니다.")},
        {"customers: search",
         [] { ViewOf<CViewCustomer>(ID_TAB_CUSTOMER)->OnCommand(ID_CUSTOMER_SEARCH); },
         {},
         [] { return ViewOf<CViewCustomer>(ID_TAB_CUSTOMER)->m_wndCustomerList->GetRowCount(); },
         QString(),
         QString(),
         QString()},
        {"statistics: payments",
         [] { ViewOf<CViewCashSave>(ID_TAB_STATISTICS)->OnCommand(ID_STATS_PAYMENTS); },
         {},
         [] { return ViewOf<CViewCashSave>(ID_TAB_STATISTICS)->m_wndReportGrid->GetRowCount(); },
         QString(),
         QString(),
         QString()},
        {"statistics: calls",
         [] { ViewOf<CViewCashSave>(ID_TAB_STATISTICS)->OnCommand(ID_STATS_CALLS); },
         {},
         [] { return ViewOf<CViewCashSave>(ID_TAB_STATISTICS)->m_wndReportGrid->GetRowCount(); },
         QString(),
         QString(),
         QString()},
    };
}

// Points at the fixture's m_server so that the free functions above can query it; null outside the
// run of the tests.
FaultServer* g_server = nullptr;

int ThrowawayCode(const QString& sql)
{
    return g_server->Number(sql);
}

} // namespace

class TestViewFaults : public QObject
{
    Q_OBJECT

private:
    // Declared first and therefore destroyed last, after the frame and the document.
    FaultServer m_server;
    std::unique_ptr<LoadedDocument> m_doc;
    std::unique_ptr<CMainFrame> m_frame;

    void ActionUnderFault(Fault fault)
    {
        QFETCH(QByteArray, name);
        ViewCase c{};
        for (const ViewCase& candidate : ViewCases())
            if (name == candidate.name)
                c = candidate;
        QVERIFY(c.load);

        const std::function<void()> act = c.act ? c.act : c.load;

        MessageBoxRecorder boxes;
        ModalDriver driver;
        QVERIFY(m_server.Exec(QString::fromUtf8(kThrowaways)));
        // The view shows its rows before the fault.
        c.load();
        QVERIFY(WaitForLists());
        QVERIFY(c.shown() > 0);
        const int before = c.stored.isEmpty() ? 0 : m_server.Number(c.stored);
        QVERIFY(before != 0 || c.stored.isEmpty());
        boxes.Clear();

        QVERIFY(m_server.Begin(fault));
        {
            auto end = qScopeGuard([this] { m_server.End(); });
            act();
            QVERIFY(WaitForLists());
            if (c.failure.isEmpty())
                CheckTold(boxes);
            else
                CheckToldOnce(boxes, fault, c.failure);
            end.dismiss();
            QVERIFY(m_server.End());
        }
        // A deletion said to have failed removes nothing, then or later.
        if (!c.stored.isEmpty())
            QCOMPARE(m_server.Number(c.stored), before);

        boxes.Clear();
        act();
        QVERIFY(WaitForLists());
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(c.shown() > 0);
        if (!c.stored.isEmpty()) {
            QCOMPARE(m_server.Number(c.stored), before - 1);
            QVERIFY2(boxes.Texts().contains(c.success), qPrintable(boxes.Texts().join(" / ")));
        }
        for (const MessageBoxRecorder::Box& box : boxes.Boxes())
            QVERIFY2(box.caption != kDiagnosticsCaption, qPrintable(box.text));
    }

    // The name serves both as the row's label and as the key by which ActionUnderFault finds the
    // case.
    static void AddRows()
    {
        QTest::addColumn<QByteArray>("name");
        for (const ViewCase& c : ViewCases())
            QTest::newRow(c.name) << QByteArray(c.name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        g_server = &m_server;
        ApplyConsoleAppearance();
        EnsureUtf8CharacterLocale();
        ApplicationSession().DisconnectDatabase();
        QVERIFY(ConnectTestSession(ApplicationSession(), m_server.Settings()));
        m_doc = std::make_unique<LoadedDocument>();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1200, 800);
        QVERIFY(ShowActive(m_frame.get()));
        g_frame = m_frame.get();
        g_nMenuShop = m_server.Number("SELECT min(shop_code) FROM menus");
        QVERIFY(g_nMenuShop > 0);
        // Statistics over every recorded day.
        auto* statistics = ViewOf<CViewCashSave>(ID_TAB_STATISTICS);
        QVERIFY(statistics);
        statistics->m_dtpStart->setDate(QDate(2000, 1, 1));
        statistics->m_dtpEnd->setDate(QDate::currentDate().addYears(1));
    }

    void cleanupTestCase()
    {
        g_frame = nullptr;
        m_frame.reset();
        m_doc.reset();
        ApplicationSession().DisconnectDatabase();
        g_server = nullptr;
    }

    // Qt Test pairs a slot with the one of the same name ending in _data, so each fault needs its
    // own pair. Ten cases under three faults make thirty runs.
    void actionWithServerStopped_data() { AddRows(); }
    void actionWithServerStopped() { ActionUnderFault(Fault::Stopped); }
    void actionWithServerRestarted_data() { AddRows(); }
    void actionWithServerRestarted() { ActionUnderFault(Fault::Restarted); }
    void actionWithServerHung_data() { AddRows(); }
    void actionWithServerHung() { ActionUnderFault(Fault::Hung); }
};

QTEST_MAIN(TestViewFaults)
#include "tst_viewfaults.moc"
