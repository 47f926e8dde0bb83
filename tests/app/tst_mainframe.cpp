// The main frame on the offscreen platform: views made the first time their
// tab is chosen and only shown afterwards, the ribbon's controls on their
// tabs, commands and input changes reaching the shown view, the themes, the
// status bar, the about box and closing.
#include "app/Appearance.h"
#include "app/MainFrame.h"
#include "app/RibbonBar.h"
#include "app/RibbonButton.h"
#include "app/RibbonGroup.h"
#include "app/RibbonTab.h"
#include "app/TolvaneApp.h"
#include "dialogs/AboutDlg.h"
#include "support/AppFixture.h"
#include "support/DialogItem.h"
#include "support/ExportReason.h"
#include "support/ListWait.h"
#include "support/TestDatabase.h"
#include "views/ViewAdbertising.h"
#include "views/ViewCashSave.h"
#include "views/ViewCustomer.h"
#include "views/ViewNotice.h"
#include "views/ViewShop.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A view that counts its initial updates and records what the frame hands it.
template <class View> class ProbeView : public View
{
public:
    // The real update still runs after the count, so the view is set up as it is in the program.
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        View::OnInitialUpdate();
    }
    // Answers that the command is handled and does not pass it to the real view, so a click on a
    // ribbon button leaves its id here and starts none of the view's work.
    bool OnCommand(int nId) override
    {
        m_commands.append(nId);
        return true;
    }
    void OnEditChange(int nId) override { m_edits.append(nId); }

    // Has to stay at 1 however often the tab is chosen again.
    int m_nInitialUpdates = 0;
    // In order of arrival, so a comparison with a list also checks the sequence.
    QList<int> m_commands;
    QList<int> m_edits;
};

// The frame with probe views behind the tabs it creates lazily.
class ProbeFrame : public CMainFrame
{
protected:
    // Replaces the views made when a tab is first chosen. The shop view exists as soon as the
    // frame is constructed; the base class makes it at a time when this override is not yet in
    // force, so it is an ordinary CViewShop.
    std::unique_ptr<CFormViewBase> CreateView(int nTab) override
    {
        switch (nTab) {
        case ID_TAB_EVENT:
            return std::make_unique<ProbeView<CViewAdbertising>>();
        case ID_TAB_CUSTOMER:
            return std::make_unique<ProbeView<CViewCustomer>>();
        case ID_TAB_STATISTICS:
            return std::make_unique<ProbeView<CViewCashSave>>();
        // Tabs without a probe, and ids that belong to no view, are left to the real frame.
        default:
            return CMainFrame::CreateView(nTab);
        }
    }
};

// Chooses a ribbon tab the way the operator does, with a click on it.
void ClickTab(CMainFrame& frame, int nTab)
{
    QTabBar* tabs = frame.m_pRibbonBar->GetTabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabData(i).toInt() == nTab) {
            WaitPastDroppedPresses();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no tab %1").arg(nTab)));
}

// Gives an empty string when the file cannot be opened, so a caller has to rule that out before
// comparing. Text mode turns CRLF line ends into LF.
QString ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT
    // The frame runs here without a database (after the demo operator's
    // login, for the rights): the views' calls find the session closed and
    // say so, in boxes recorded rather than shown.
    MessageBoxRecorder m_boxes;

private Q_SLOTS:
    void initTestCase()
    {
        ApplyConsoleAppearance();
        // The demo operator's rights (every one) come with a login; the
        // database then goes out of reach.
        QVERIFY(ConnectApplication());
        ApplicationSession().DisconnectDatabase();
        ApplicationSession().SetConnectionSettings(TestDatabase::UnreachableSettings());
    }

    void startsOnTheShopView();
    void createsEachViewOnFirstChoice_data();
    void createsEachViewOnFirstChoice();
    void revisitedTabShowsTheSameViewWithoutSecondUpdate();
    void choosingTheShownTabDoesNothing();
    void switchViewWithoutRibbonTab();

    void ribbonTabsInOrder();
    void ribbonControlsOnTheirTabs_data();
    void ribbonControlsOnTheirTabs();
    void largeCaptionsBreakAtABlank();
    void commandsAndInputsReachTheShownView();
    void exportOnEveryTabSavesTheViewsList();

    void themeItemsSwitchTheTheme_data();
    void themeItemsSwitchTheTheme();
    void unknownThemeLeavesThePlainLook();

    void statusBarShowsOnlyZurrivo();
    void aboutBoxOpensAndCloses();
    void exitClosesTheFrame();
    void altF4ClosesTheFrame();
};

void TestMainFrame::startsOnTheShopView()
{
    {
        // The frame lives in an inner block so that its destructor has run by the time the last
        // line looks at theApp.
        CMainFrame frame;
        QCOMPARE(theApp.m_pMainFrame, &frame);
        QCOMPARE(frame.m_nCurrentTab, int(ID_TAB_SHOP));
        QVERIFY(qobject_cast<CViewShop*>(frame.m_pCurrentView));
        QCOMPARE(frame.m_pCurrentView, frame.GetShopView());
        QCOMPARE(frame.m_pRibbonBar->GetCurrentTabId(), int(ID_TAB_SHOP));
        // One view only: the other tabs have none until they are chosen.
        QCOMPARE(frame.centralWidget()->findChildren<CFormViewBase*>().size(), 1);
    }
    // No dangling frame pointer for the views once the frame is gone.
    QCOMPARE(theApp.m_pMainFrame, nullptr);
}

void TestMainFrame::createsEachViewOnFirstChoice_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("viewClass");
    // The number of the view's template, which the view carries as its object name: "314" for the
    // event view.
    QTest::addColumn<int>("templateId");
    QTest::newRow("event") << int(ID_TAB_EVENT) << "CViewAdbertising" << 314;
    QTest::newRow("customer") << int(ID_TAB_CUSTOMER) << "CViewCustomer" << 318;
    QTest::newRow("statistics") << int(ID_TAB_STATISTICS) << "CViewCashSave" << 316;
}

void TestMainFrame::createsEachViewOnFirstChoice()
{
    QFETCH(int, tab);
    QFETCH(QString, viewClass);
    QFETCH(int, templateId);

    CMainFrame frame;
    frame.show();
    // Asking for a view does not make one; before the first click there is nothing to find.
    QCOMPARE(frame.FindView(tab), nullptr);

    ClickTab(frame, tab);
    CFormViewBase* view = frame.FindView(tab);
    QVERIFY(view);
    // The meta-object gives the view's actual class, where a cast would also accept a class
    // derived from it.
    QCOMPARE(QString::fromLatin1(view->metaObject()->className()), viewClass);
    QCOMPARE(view->objectName(), QString::number(templateId));
    QCOMPARE(frame.m_nCurrentTab, tab);
    QCOMPARE(frame.m_pCurrentView, view);
    QVERIFY(view->isVisible());
    // The view left behind is hidden, not destroyed: the pointer is still good.
    QVERIFY(!frame.GetShopView()->isVisible());
    // Only the chosen tab's view was made.
    QCOMPARE(frame.centralWidget()->findChildren<CFormViewBase*>().size(), 2);
}

void TestMainFrame::revisitedTabShowsTheSameViewWithoutSecondUpdate()
{
    ProbeFrame frame;
    frame.show();
    CFormViewBase* shop = frame.GetShopView();

    ClickTab(frame, ID_TAB_EVENT);
    // ProbeView is a template without Q_OBJECT, so qobject_cast cannot tell it from its base;
    // dynamic_cast can.
    auto* event = dynamic_cast<ProbeView<CViewAdbertising>*>(frame.FindView(ID_TAB_EVENT));
    QVERIFY(event);
    QCOMPARE(event->m_nInitialUpdates, 1);

    // shop → event → shop: the shop view is shown again, the event view is
    // kept hidden.
    ClickTab(frame, ID_TAB_SHOP);
    QCOMPARE(frame.m_nCurrentTab, int(ID_TAB_SHOP));
    QCOMPARE(frame.m_pCurrentView, shop);
    QVERIFY(shop->isVisible());
    QVERIFY(!event->isVisible());
    // The same object and not a new one, so what the operator left in the view is still there on
    // return.
    QCOMPARE(frame.FindView(ID_TAB_EVENT), event);

    ClickTab(frame, ID_TAB_EVENT);
    QCOMPARE(frame.FindView(ID_TAB_EVENT), event);
    QCOMPARE(frame.m_pCurrentView, event);
    // The second visit shows the view without initialising it again. A count of 2 would mean that
    // its start-up work runs at each change of tab.
    QCOMPARE(event->m_nInitialUpdates, 1);
    QVERIFY(event->isVisible());
    QVERIFY(!shop->isVisible());
}

void TestMainFrame::choosingTheShownTabDoesNothing()
{
    ProbeFrame frame;
    frame.show();
    ClickTab(frame, ID_TAB_CUSTOMER);
    auto* customer = dynamic_cast<ProbeView<CViewCustomer>*>(frame.m_pCurrentView);
    QVERIFY(customer);

    // QTabBar sends no currentChanged for a click on the tab that is already current, so the
    // ribbon's signal is also sent by hand below to try the frame's own handling.
    ClickTab(frame, ID_TAB_CUSTOMER);
    // The ribbon reporting the shown tab, or no tab at all, changes nothing.
    Q_EMIT frame.m_pRibbonBar->tabChanged(ID_TAB_CUSTOMER);
    // 0 is no tab's id; the frame has to ignore it and not look for a view.
    Q_EMIT frame.m_pRibbonBar->tabChanged(0);
    QCOMPARE(frame.m_nCurrentTab, int(ID_TAB_CUSTOMER));
    QCOMPARE(frame.m_pCurrentView, customer);
    QCOMPARE(customer->m_nInitialUpdates, 1);
    QVERIFY(customer->isVisible());
}

void TestMainFrame::switchViewWithoutRibbonTab()
{
    CMainFrame frame;
    frame.show();

    // The notice view has no tab: the ribbon stays where it is.
    frame.SwitchView(ID_TAB_NOTICE);
    auto* notice = qobject_cast<CViewNotice*>(frame.FindView(ID_TAB_NOTICE));
    QVERIFY(notice);
    QCOMPARE(frame.m_pCurrentView, notice);
    QVERIFY(notice->isVisible());
    QVERIFY(DialogControl<QWidget>(notice, CViewNotice::IDC_NOTICE_LIST));
    // The shown view and the ribbon's tab can therefore differ: code that needs the view must ask
    // for m_pCurrentView and not for the ribbon's tab.
    QCOMPARE(frame.m_pRibbonBar->GetCurrentTabId(), int(ID_TAB_SHOP));

    // A view switched to by the program takes the ribbon to its tab.
    frame.SwitchView(ID_TAB_STATISTICS);
    QCOMPARE(frame.m_pRibbonBar->GetCurrentTabId(), int(ID_TAB_STATISTICS));

    // An id without a view changes nothing.
    CFormViewBase* shown = frame.m_pCurrentView;
    // The shown view, the current tab and the stored views must all stay as they are: an unknown
    // id may not hide the old view before it turns out that there is no new one.
    frame.SwitchView(999);
    QCOMPARE(frame.m_pCurrentView, shown);
    QCOMPARE(frame.m_nCurrentTab, int(ID_TAB_STATISTICS));
    QCOMPARE(frame.FindView(999), nullptr);
}

void TestMainFrame::ribbonTabsInOrder()
{
    CMainFrame frame;
    QTabBar* tabs = frame.m_pRibbonBar->GetTabBar();
    const QList<QPair<int, QString>> expected{{ID_TAB_SHOP, QStringLiteral("업체관리")},
                                              {ID_TAB_EVENT, QStringLiteral("이벤트관리")},
                                              {ID_TAB_CUSTOMER, QStringLiteral("고객관리")},
                                              {ID_TAB_STATISTICS, QStringLiteral("통계")}};
    // Compared before the loop, which indexes the expected list with the tab bar's positions and
    // would run past its end if there were more tabs.
    QCOMPARE(tabs->count(), expected.size());
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabData(i).toInt(), expected[i].first);
        QCOMPARE(tabs->tabText(i), expected[i].second);
    }

    // The tab row: main menu at the start, "설정" with its style menu and
    // "정보" at the end.
    auto* mainMenu = frame.m_pRibbonBar->FindControl<QToolButton>(CMainFrame::ID_MAIN_MENU_BUTTON);
    QVERIFY(mainMenu && mainMenu->menu());
    QCOMPARE(mainMenu->text(), QStringLiteral("메인메뉴"));
    // An icon whose resource is missing yields a null pixmap without any error, so the picture is
    // asked for.
    QVERIFY(!mainMenu->icon().pixmap(32, 32).isNull());
    QCOMPARE(mainMenu->menu()->actions().size(), 1);
    QCOMPARE(mainMenu->menu()->actions()[0]->text(), QStringLiteral("끝내기(&X)"));

    auto* options = frame.m_pRibbonBar->FindControl<QToolButton>(CMainFrame::ID_OPTIONS_BUTTON);
    QVERIFY(options && options->menu());
    QCOMPARE(options->text(), QStringLiteral("설정"));
    // value(0) gives null for an empty menu, so a missing style menu fails the check below instead
    // of reading past the end of the list.
    QMenu* styles =
        options->menu()->actions().value(0) ? options->menu()->actions()[0]->menu() : nullptr;
    QVERIFY(styles);
    QCOMPARE(styles->title(), QStringLiteral("스타일"));
    QStringList captions;
    for (QAction* action : styles->actions()) {
        QVERIFY(action->isEnabled());
        // Caption and object name are joined, as in "블루=32771", so one comparison covers both and
        // the order as well. The theme tests find the actions by these names.
        captions << action->text() + QLatin1Char('=') + action->objectName();
    }
    QCOMPARE(captions, QStringList({"블루=32771", "블랙=32772", "실버=32773", "아쿠아=32774"}));

    auto* about = frame.m_pRibbonBar->FindControl<QToolButton>(ID_APP_ABOUT);
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("정보"));
}

// One row for each control: where it sits, what it is called and how it looks. The ids are written
// as numbers, so a constant that changes its value shows up as a failing row.
void TestMainFrame::ribbonControlsOnTheirTabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("width");

    struct Row
    {
        int tab;
        const char* group;
        int id;
        const char* caption;
        const char* description;
        bool large;
        int width;
    };
    // Combo boxes and the edit are rows with large = false; their width is
    // that of the input.
    const Row rows[] = {
        {101, "광고 추가/삭제", 103, "업체 등록", "", true, 75},
        {101, "광고 추가/삭제", 105, "업체 삭제", "", true, 75},
        {101, "광고 추가/삭제", 119, "파워링크 등록", "파워링크를 등록합니다.", true, 80},
        {101, "광고 추가/삭제", 120, "파워링크 삭제", "파워링크 삭제합니다", true, 80},
        {101, "검색조건", 107, "카테고리", "", false, 120},
        {101, "검색조건", 108, "검색", "", false, 60},
        {101, "메뉴 추가/삭제", 123, "메뉴 등록", "업체의 메뉴를 등록합니다.", true, 75},
        {101, "메뉴 추가/삭제", 124, "메뉴 삭제", "업체의 등록된 메뉴를 삭제합니다.", true, 75},
        {101, "기타", 127, "전화내역", "", true, 75},
        {101, "기타", 129, "충전금 내역", "", true, 75},
        {101, "기타", 1019, "불량고객 조회", "", true, 75},
        {109, "추가/삭제", 111, "광고 추가", "", true, 75},
        {109, "추가/삭제", 112, "광고 삭제", "", true, 75},
        {109, "검색조건", 122, "광고구분", "", false, 150},
        {109, "검색조건", 121, "검색", "", false, 60},
        {117, "고객 검색", 1035, "검색어", "", false, 120},
        {117, "고객 검색", 132, "고객 검색", "", true, 75},
        {117, "기타", 133, "적립금 내역", "고객의 적립금 내역을 보여줍니다", true, 75},
        {117, "기타", 134, "통화 내역", "고객의 통화내역을 보여줍니다.", true, 75},
        {113, "통계", 115, "카테고리별 결재내역", "", true, 75},
        {113, "통계", 116, "카테고리별 전화내역", "", true, 75},
    };
    for (const Row& row : rows) {
        // The tab and the control name the row, for instance "101/103", so a failure points to its
        // control.
        QTest::addRow("%d/%d", row.tab, row.id)
            << row.tab << QString::fromUtf8(row.group) << row.id << QString::fromUtf8(row.caption)
            << QString::fromUtf8(row.description) << row.large << row.width;
    }
}

void TestMainFrame::ribbonControlsOnTheirTabs()
{
    QFETCH(int, tab);
    QFETCH(QString, group);
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QFETCH(bool, large);
    QFETCH(int, width);

    CMainFrame frame;
    CRibbonTab* ribbonTab = frame.m_pRibbonBar->FindTab(tab);
    QVERIFY(ribbonTab);
    // Controls carry their id in decimal as their object name, which makes them searchable within
    // one tab.
    auto* control = ribbonTab->findChild<QWidget*>(QString::number(id));
    QVERIFY2(control, "control not on its tab");
    // The search above covers one tab and this one the whole ribbon: exactly one hit means that
    // the control is on the expected tab and on no other.
    QCOMPARE(frame.m_pRibbonBar->findChildren<QWidget*>(QString::number(id)).size(), 1);

    CRibbonGroup* owner = nullptr;
    // Climbs from the control to the nearest group around it. The control need not be the group's
    // direct child, and the loop also ends, with owner still null, when the parents run out.
    for (QObject* parent = control->parent(); parent && !owner; parent = parent->parent())
        owner = qobject_cast<CRibbonGroup*>(parent);
    QVERIFY(owner);
    QCOMPARE(owner->GetCaption(), group);

    // Buttons show their caption and an icon; the combo boxes and the edit go to the other branch
    // and have neither.
    if (auto* button = qobject_cast<CRibbonButton*>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY2(!button->icon().pixmap(32, 32).isNull(), "icon missing");
        QCOMPARE(button->toolButtonStyle(),
                 large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        // Large buttons have a 32-pixel icon above the text, small ones a 16-pixel icon beside it.
        QCOMPARE(button->iconSize(), large ? QSize(32, 32) : QSize(16, 16));
    } else {
        // An input has no text of its own to show as a caption, so its accessible name has to hold
        // it.
        QVERIFY(!large);
        QCOMPARE(control->accessibleName(), caption);
    }
    // Has to hold already for a frame that was never shown.
    QCOMPARE(control->width(), width);
    // The tooltip names the caption and, when there is one, the description.
    QVERIFY(control->toolTip().contains(caption));
    if (!description.isEmpty())
        QVERIFY(control->toolTip().contains(description));
}

void TestMainFrame::largeCaptionsBreakAtABlank()
{
    CMainFrame frame;
    frame.resize(1200, 700);
    frame.show();
    // A caption wider than its button breaks into two lines at a blank;
    // a short one stays on one line.
    auto* stats = frame.m_pRibbonBar->FindControl<CRibbonButton>(ID_STATS_PAYMENTS);
    QCOMPARE(stats->DisplayText(), QStringLiteral("카테고리별\n결재내역"));
    // Only the drawn text is broken; the caption keeps its blank, and the table of controls above
    // compares that unbroken form.
    QCOMPARE(stats->text(), QStringLiteral("카테고리별 결재내역"));
    auto* calls = frame.m_pRibbonBar->FindControl<CRibbonButton>(ID_SHOP_CALLS);
    QCOMPARE(calls->DisplayText(), QStringLiteral("전화내역"));
}

// Every tab has 내보내기: the shown view's list, the one the operator was
// last in, saved as Excel or CSV through the save dialog. The customers'
// list asks the operator why first and is written only once the database
// has recorded that: here, out of reach, it is not written.
void TestMainFrame::exportOnEveryTabSavesTheViewsList()
{
    CMainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    FileDialogRecorder files;
    MessageBoxRecorder boxes;
    ModalDriver driver;
    AnswerExportReason(driver, 2);
    QTemporaryDir dir;
    for (const int tab : {ID_TAB_SHOP, ID_TAB_EVENT, ID_TAB_CUSTOMER, ID_TAB_STATISTICS}) {
        ClickTab(frame, tab);
        QVERIFY(WaitForLists());
        CRibbonTab* ribbonTab = frame.m_pRibbonBar->FindTab(tab);
        const QList<CReportGrid*> grids = frame.m_pCurrentView->findChildren<CReportGrid*>();
        QVERIFY(!grids.isEmpty());
        // The shop view has three lists: the last one with the focus is saved.
        CReportGrid* grid = grids.last();
        grid->setFocus();
        for (const int command : {int(ID_EXPORT_EXCEL), int(ID_EXPORT_CSV)}) {
            auto* button = ribbonTab->findChild<CRibbonButton*>(QString::number(command));
            QVERIFY(button);
            QCOMPARE(button->text(), command == ID_EXPORT_EXCEL ? QStringLiteral("엑셀로 저장")
                                                                : QStringLiteral("CSV로 저장"));
            QVERIFY(!button->icon().pixmap(32, 32).isNull());
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.%3")
                                 .arg(tab)
                                 .arg(command)
                                 .arg(command == ID_EXPORT_EXCEL ? QStringLiteral("xlsx")
                                                                 : QStringLiteral("csv")));
            files.SetNextAnswer(path);
            boxes.Clear();
            WaitPastDroppedPresses();
            QTest::mouseClick(button, Qt::LeftButton);
            if (tab == ID_TAB_CUSTOMER) {
                QVERIFY(!QFile::exists(path));
                QCOMPARE(boxes.Texts(), QStringList{CDatabaseSession::CannotConnectText()});
                continue;
            }
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
            QCOMPARE(files.LastFilters().first(), command == ID_EXPORT_EXCEL
                                                      ? QStringLiteral("Excel (*.xlsx)")
                                                      : QStringLiteral("CSV (*.csv)"));
        }
        // The reason's dialog took the activation, which the offscreen
        // platform does not hand back as a desktop does.
        if (tab == ID_TAB_CUSTOMER) {
            QVERIFY(ShowActive(&frame));
            continue;
        }
        QCOMPARE(grid->hasFocus(), true);
        // The CSV's header line is the grid's.
        QFile csv(dir.filePath(QStringLiteral("%1-%2.csv").arg(tab).arg(int(ID_EXPORT_CSV))));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString header = QString::fromUtf8(csv.readLine().mid(3)).trimmed();
        QCOMPARE(header.section(QLatin1Char(','), 0, 0),
                 grid->model()->headerData(0, Qt::Horizontal).toString());
    }
    // Only the customers' list asked why, once for each save.
    QCOMPARE(driver.seen, QStringList(2, QStringLiteral("CExportReasonDialog")));
}

void TestMainFrame::commandsAndInputsReachTheShownView()
{
    ProbeFrame frame;
    frame.show();

    ClickTab(frame, ID_TAB_EVENT);
    auto* event = dynamic_cast<ProbeView<CViewAdbertising>*>(frame.m_pCurrentView);
    QVERIFY(event);
    WaitPastDroppedPresses();
    QTest::mouseClick(frame.m_pRibbonBar->FindControl<QWidget>(ID_AD_ADD), Qt::LeftButton);
    WaitPastDroppedPresses();
    QTest::mouseClick(frame.m_pRibbonBar->FindControl<QWidget>(ID_AD_SEARCH), Qt::LeftButton);
    // Filling the chooser is not a command; the operator's choice is.
    frame.m_pComboAdKind->addItems({QStringLiteral("전체"), QStringLiteral("메인광고")});
    frame.m_pComboAdKind->setCurrentIndex(0);
    WaitPastDroppedPresses();
    QTest::keyClick(frame.m_pComboAdKind, Qt::Key_Down);
    QCOMPARE(frame.m_pComboAdKind->currentIndex(), 1);
    QCOMPARE(event->m_commands, QList<int>({ID_AD_ADD, ID_AD_SEARCH, ID_AD_KIND_CHOOSER}));

    ClickTab(frame, ID_TAB_CUSTOMER);
    auto* customer = dynamic_cast<ProbeView<CViewCustomer>*>(frame.m_pCurrentView);
    QVERIFY(customer);
    WaitPastDroppedPresses();
    QTest::mouseClick(frame.m_pRibbonBar->FindControl<QWidget>(ID_CUSTOMER_POINTS), Qt::LeftButton);
    frame.m_pEditCustomer->setText(QStringLiteral("홍길동"));
    WaitPastDroppedPresses();
    QTest::keyClick(frame.m_pEditCustomer, Qt::Key_Return);
    QCOMPARE(customer->m_commands, QList<int>({ID_CUSTOMER_POINTS, ID_CUSTOMER_SEARCH_EDIT}));
    QCOMPARE(customer->m_edits, QList<int>({ID_CUSTOMER_SEARCH_EDIT}));
    QCOMPARE(frame.m_pEditCustomer->text(), QStringLiteral("홍길동"));

    // The hidden event view heard nothing of the customer tab.
    QCOMPARE(event->m_commands.size(), 3);
    QVERIFY(event->m_edits.isEmpty());
}

void TestMainFrame::themeItemsSwitchTheTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("sheet");
    // The colour expected in the row of tabs with this sheet.
    QTest::addColumn<QColor>("tabRow");
    // Start from another theme so each row shows a change.
    QTest::newRow("black") << int(ID_THEME_BLACK) << ":/themes/black.qss" << QColor("#3b3b3b");
    QTest::newRow("silver") << int(ID_THEME_SILVER) << ":/themes/silver.qss" << QColor("#d4d7df");
    QTest::newRow("aqua") << int(ID_THEME_AQUA) << ":/themes/aqua.qss" << QColor("#bfe3f2");
    QTest::newRow("blue") << int(ID_THEME_BLUE) << ":/themes/blue.qss" << QColor("#bfdbff");
}

void TestMainFrame::themeItemsSwitchTheTheme()
{
    QFETCH(int, theme);
    QFETCH(QString, sheet);
    QFETCH(QColor, tabRow);

    CMainFrame frame;
    frame.resize(1000, 600);
    frame.show();
    // A new frame starts with the blue theme, whatever the row before has chosen.
    QCOMPARE(frame.m_nRibbonStyle, int(ID_THEME_BLUE));
    // Otherwise the blue row would trigger the theme that is already on and pass even if the
    // action did nothing.
    if (theme == ID_THEME_BLUE)
        frame.SetRibbonTheme(ID_THEME_AQUA);

    auto* action = frame.findChild<QAction*>(QString::number(theme));
    QVERIFY(action);
    action->trigger();

    QCOMPARE(frame.m_nRibbonStyle, theme);
    const QString expected = ReadResource(sheet);
    // Without this a missing sheet would compare equal to a frame with no sheet at all.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(frame.styleSheet(), expected);
    // Exactly the chosen item is ticked, and the tick has moved away from the previous one.
    for (QAction* item : action->actionGroup()->actions())
        QCOMPARE(item->isChecked(), item == action);

    // The sheet really paints the ribbon: sample the tab row beside its
    // last tab.
    QWidget* row = frame.m_pRibbonBar->findChild<QWidget*>(QStringLiteral("ribbonTabRow"));
    QTabBar* tabs = frame.m_pRibbonBar->GetTabBar();
    // geometry() is in the coordinates of the tab bar's parent, the row that is grabbed. The point
    // lies 20 pixels right of the tab bar and 3 below the top, on bare background.
    const QPoint beside(tabs->geometry().right() + 20, 3);
    QCOMPARE(row->grab().toImage().pixelColor(beside), tabRow);
}

void TestMainFrame::unknownThemeLeavesThePlainLook()
{
    CMainFrame frame;
    frame.SetRibbonTheme(0);
    // The number is stored although no theme has it; what shows the plain look is the empty sheet
    // and a menu without a tick.
    QCOMPARE(frame.m_nRibbonStyle, 0);
    QVERIFY(frame.styleSheet().isEmpty());
    // The blue item is just a way to reach the group that holds all the theme items.
    for (QAction* item :
         frame.findChild<QAction*>(QString::number(ID_THEME_BLUE))->actionGroup()->actions())
        QVERIFY(!item->isChecked());
}

void TestMainFrame::statusBarShowsOnlyZurrivo()
{
    CMainFrame frame;
    frame.show();
    QStatusBar* bar = frame.statusBar();
    QCOMPARE(bar->objectName(), QStringLiteral("59393"));
    QList<QLabel*> shown;
    // Only labels the operator can see are counted. isVisible() is true only inside a shown
    // window, which is why the frame is shown first.
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->isVisible())
            shown << label;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0]->objectName(), QStringLiteral("8000"));
    QCOMPARE(shown[0]->text(), QStringLiteral("Zurrivo"));
    QCOMPARE(shown[0]->toolTip(), QStringLiteral("Zurrivo"));
    // A temporary message would cover the ordinary labels of a QStatusBar.
    QVERIFY(bar->currentMessage().isEmpty());
}

void TestMainFrame::aboutBoxOpensAndCloses()
{
    ProbeFrame frame;
    frame.show();
    ClickTab(frame, ID_TAB_EVENT);
    auto* event = dynamic_cast<ProbeView<CViewAdbertising>*>(frame.m_pCurrentView);
    QVERIFY(event);

    QString caption;
    QStringList texts;
    bool iconShown = false;
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about)
            return;
        caption = about->windowTitle();
        for (QLabel* label : about->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                iconShown = true;
            else
                texts << label->text();
        }
        WaitPastDroppedPresses();
        QTest::mouseClick(about->GetDlgItem<QPushButton>(CAboutDlg::IDC_OK), Qt::LeftButton);
    });
    WaitPastDroppedPresses();
    QTest::mouseClick(frame.m_pRibbonBar->FindControl<QWidget>(ID_APP_ABOUT), Qt::LeftButton);

    QCOMPARE(caption, QStringLiteral("Tolvane 정보"));
    QVERIFY(texts.contains(QStringLiteral("Tolvane, 버전 1.0")));
    QVERIFY(iconShown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The frame's own command is not handed to the view.
    QVERIFY(event->m_commands.isEmpty());
}

void TestMainFrame::exitClosesTheFrame()
{
    CMainFrame frame;
    frame.show();
    auto* mainMenu = frame.m_pRibbonBar->FindControl<QToolButton>(CMainFrame::ID_MAIN_MENU_BUTTON);
    // The first and only entry of the main menu, 끝내기, as ribbonTabsInOrder checks.
    mainMenu->menu()->actions()[0]->trigger();
    QVERIFY(!frame.isVisible());
}

void TestMainFrame::altF4ClosesTheFrame()
{
    CMainFrame frame;
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    WaitPastDroppedPresses();
    QTest::keyClick(&frame, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!frame.isVisible());
}

QTEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
