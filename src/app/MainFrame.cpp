#include "app/MainFrame.h"

#include "app/RibbonBar.h"
#include "app/RibbonGroup.h"
#include "app/RibbonTab.h"
#include "app/TolvaneApp.h"
#include "calls/CommandRights.h"
#include "calls/RightGuard.h"
#include "core/FixedLists.h"
#include "core/Formatting.h"
#include "core/ListReader.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DlgAccessLog.h"
#include "dialogs/DlgChangePassword.h"
#include "views/ViewAdbertising.h"
#include "views/ViewCashSave.h"
#include "views/ViewCustomer.h"
#include "views/ViewNotice.h"
#include "views/ViewShop.h"
#include "widgets/CategoryChooser.h"
#include "widgets/ComposingLineEdit.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>

namespace {

struct ThemeEntry
{
    int nId;
    const char* szCaption;
    const char* szSheet;
};

// A row here is all that a theme needs: the style menu is built from this table, and
// SetRibbonTheme looks up the sheet in it.
const ThemeEntry kThemes[] = {
    {ID_THEME_BLUE, "블루", ":/themes/blue.qss"},
    {ID_THEME_BLACK, "블랙", ":/themes/black.qss"},
    {ID_THEME_SILVER, "실버", ":/themes/silver.qss"},
    {ID_THEME_AQUA, "아쿠아", ":/themes/aqua.qss"},
};

// Takes the bare name: "search" becomes ":/icons/search.svg" in the program's resources.
QIcon CommandIcon(const char* szName)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(szName)));
}

// The same group on every tab: the view's list saved as a file. Returns
// its buttons.
QList<QWidget*> AddExportGroup(CRibbonTab* tab)
{
    CRibbonGroup* group = tab->AddGroup(0, QStringLiteral("내보내기"));
    return {
        group->AddButton(ID_EXPORT_EXCEL,
                         QStringLiteral("목록을 엑셀 파일로 저장합니다. (Ctrl+S)\n엑셀로 저장"),
                         ERibbonButtonStyle::IconAndCaptionBelow, 75, CommandIcon("export-excel")),
        group->AddButton(ID_EXPORT_CSV, QStringLiteral("목록을 CSV 파일로 저장합니다.\nCSV로 저장"),
                         ERibbonButtonStyle::IconAndCaptionBelow, 75, CommandIcon("export-csv"))};
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_pViewStack(new QStackedWidget(this))
{
    theApp.m_pMainFrame = this;
    setWindowTitle(QStringLiteral("Brisvale 관리자"));
    setWindowIcon(CommandIcon("tolvane"));

    CreateStatusBar();
    CreateRibbonBar();
    FillRibbonChoosers();
    // The views hold what the choosers show before a command of the choice
    // reaches them; the edits' texts go with their change (OnRibbonEditChanged).
    for (QComboBox* chooser : {m_pComboCategory, m_pComboAdKind})
        connect(chooser, &QComboBox::currentIndexChanged, this, &CMainFrame::HandRibbonInputs);
    setCentralWidget(m_pViewStack);

    // The shop view comes with the frame and is shown first.
    m_pCurrentView = AddView(ID_TAB_SHOP, std::make_unique<CViewShop>());
    m_nCurrentTab = ID_TAB_SHOP;
    m_pRibbonBar->SelectTab(ID_TAB_SHOP);

    connect(m_pRibbonBar, &CRibbonBar::tabChanged, this, &CMainFrame::OnRibbonTabChanged);
    connect(m_pRibbonBar, &CRibbonBar::commandTriggered, this, &CMainFrame::OnRibbonCommand);
    connect(m_pRibbonBar, &CRibbonBar::editChanged, this, &CMainFrame::OnRibbonEditChanged);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &CMainFrame::OnFind);

    SetRibbonTheme(m_nRibbonStyle);
    ApplyOperatorRights();

    m_pCurrentView->OnInitialUpdate();
}

CMainFrame::~CMainFrame()
{
    // The ribbon and the views outlive this destructor's body; nothing they
    // signal may reach the half-destroyed frame.
    m_pRibbonBar->disconnect(this);
    // Cleared only while it still points here, so that another frame that has registered itself
    // since keeps its entry.
    if (theApp.m_pMainFrame == this)
        theApp.m_pMainFrame = nullptr;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(ID_STATUS_BAR));
    bar->setSizeGripEnabled(false);
    auto* pane = new QLabel(QStringLiteral("Zurrivo"), bar);
    pane->setObjectName(QString::number(ID_INDICATOR_ZURRIVO));
    pane->setToolTip(QStringLiteral("Zurrivo"));
    pane->setContentsMargins(12, 0, 12, 0);
    bar->addWidget(pane);

    // A list that takes long says how far it is and how to stop it; Esc
    // stops it while one is read, and only then.
    m_pReadProgress = new QLabel(bar);
    m_pReadProgress->setObjectName(QStringLiteral("readProgress"));
    m_pReadProgress->setContentsMargins(12, 0, 12, 0);
    m_pReadProgress->hide();
    bar->addWidget(m_pReadProgress, 1);
    auto* endRead = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    endRead->setContext(Qt::WindowShortcut);
    endRead->setEnabled(false);
    // The views' reads go through this one shared reader. The connections from it name the
    // shortcut or the label as receiver, so they end with those objects and cannot call into a
    // deleted frame.
    CListReader& reader = ApplicationListReader();
    connect(endRead, &QShortcut::activated, &reader, &CListReader::EndReads);
    connect(&reader, &CListReader::Started, endRead, [endRead] { endRead->setEnabled(true); });
    // The label appears with the first progress report and not at the start, so a read that ends
    // before any report leaves the status bar as it was.
    connect(&reader, &CListReader::Progress, m_pReadProgress, [this](int nRows) {
        m_pReadProgress->setText(
            QStringLiteral("목록을 읽는 중… %1건 (Esc: 중지)").arg(FormatThousands(nRows)));
        m_pReadProgress->show();
    });
    connect(&reader, &CListReader::Idle, endRead, [this, endRead] {
        endRead->setEnabled(false);
        m_pReadProgress->hide();
    });
}

void CMainFrame::CreateRibbonBar()
{
    m_pRibbonBar = new CRibbonBar(this);
    setMenuWidget(m_pRibbonBar);

    auto* fileMenu = new QMenu(QStringLiteral("파일(&F)"), this);
    QAction* exitAction = fileMenu->addAction(QStringLiteral("끝내기(&X)"));
    exitAction->setObjectName(QString::number(ID_APP_EXIT));
    exitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Also on the frame, so the shortcut works while the menu is closed.
    addAction(exitAction);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    m_pRibbonBar->SetSystemButton(ID_MAIN_MENU_BUTTON, QStringLiteral("메인메뉴"),
                                  CommandIcon("mainmenu"), fileMenu);

    CreateRibbonTabs();

    auto* optionsMenu = new QMenu(QStringLiteral("옵션"), this);
    QMenu* styleMenu = optionsMenu->addMenu(QStringLiteral("스타일"));
    m_pThemeActions = new QActionGroup(this);
    for (const ThemeEntry& theme : kThemes) {
        QAction* action = styleMenu->addAction(QString::fromUtf8(theme.szCaption));
        action->setObjectName(QString::number(theme.nId));
        action->setCheckable(true);
        m_pThemeActions->addAction(action);
        const int nTheme = theme.nId;
        connect(action, &QAction::triggered, this, [this, nTheme] { SetRibbonTheme(nTheme); });
    }
    QAction* passwordAction = optionsMenu->addAction(QStringLiteral("비밀번호 변경"));
    passwordAction->setObjectName(QString::number(ID_CHANGE_PASSWORD));
    connect(passwordAction, &QAction::triggered, this, &CMainFrame::OnChangePassword);
    m_pAccessLogAction = optionsMenu->addAction(QStringLiteral("접속 기록"));
    m_pAccessLogAction->setObjectName(QString::number(ID_ACCESS_LOG));
    connect(m_pAccessLogAction, &QAction::triggered, this, &CMainFrame::OnAccessLog);
    // A disabled entry says which right it takes.
    optionsMenu->setToolTipsVisible(true);
    m_pRibbonBar->AddTabRowButton(ID_OPTIONS_BUTTON, QStringLiteral("설정"), optionsMenu);
    m_pRibbonBar->AddTabRowButton(ID_APP_ABOUT, QStringLiteral("정보"));
}

void CMainFrame::CreateRibbonTabs()
{
    using S = ERibbonButtonStyle;
    const S large = S::IconAndCaptionBelow;

    CRibbonTab* tab = m_pRibbonBar->AddTab(ID_TAB_SHOP, QStringLiteral("업체관리"));
    CRibbonGroup* group = tab->AddGroup(110, QStringLiteral("광고 추가/삭제"));
    group->AddButton(ID_SHOP_ADD, QStringLiteral("업체 등록"), large, 75, CommandIcon("shop-add"));
    group->AddButton(ID_SHOP_DELETE, QStringLiteral("업체 삭제"), large, 75,
                     CommandIcon("shop-delete"));
    group->AddButton(ID_POWERLINK_ADD, QStringLiteral("파워링크를 등록합니다.\n파워링크 등록"),
                     large, 80, CommandIcon("powerlink-add"));
    group->AddButton(ID_POWERLINK_DELETE, QStringLiteral("파워링크 삭제합니다\n파워링크 삭제"),
                     large, 80, CommandIcon("powerlink-delete"));
    group = tab->AddGroup(106, QStringLiteral("검색조건"));
    m_pComboCategory = group->AddComboBox(ID_CATEGORY_CHOOSER, QStringLiteral("카테고리"), 120);
    group->AddButton(ID_SHOP_SEARCH, QStringLiteral("검색"), S::Automatic, 60,
                     CommandIcon("search"));
    // Finds shops in the list as the operator types (Ctrl+F).
    m_pEditShop = group->AddEdit(ID_SHOP_FIND_EDIT, QString(), 160);
    m_pEditShop->setPlaceholderText(QStringLiteral("업체 찾기 (Ctrl+F)"));
    m_pEditShop->setAccessibleName(QStringLiteral("업체 찾기"));
    m_pEditShop->setToolTip(QStringLiteral("업체명, 대표자, 전화번호로 찾습니다. (Ctrl+F)"));
    m_pEditShop->setClearButtonEnabled(true);
    group = tab->AddGroup(125, QStringLiteral("메뉴 추가/삭제"));
    group->AddButton(ID_MENU_ADD, QStringLiteral("업체의 메뉴를 등록합니다.\n메뉴 등록"), large, 75,
                     CommandIcon("menu-add"));
    group->AddButton(ID_MENU_DELETE, QStringLiteral("업체의 등록된 메뉴를 삭제합니다.\n메뉴 삭제"),
                     large, 75, CommandIcon("menu-delete"));
    group = tab->AddGroup(126, QStringLiteral("기타"));
    group->AddButton(ID_SHOP_CALLS, QStringLiteral("전화내역"), large, 75,
                     CommandIcon("call-history"));
    group->AddButton(ID_SHOP_BALANCE, QStringLiteral("충전금 내역"), large, 75,
                     CommandIcon("balance-history"));
    group->AddButton(ID_BAD_CUSTOMERS, QStringLiteral("불량고객 조회"), large, 75,
                     CommandIcon("bad-customer"));
    group->AddButton(ID_SHOP_CHANGES, QStringLiteral("업체의 변경 이력을 보여줍니다.\n변경 이력"),
                     large, 75, CommandIcon("change-history"));
    AddExportGroup(tab);

    tab = m_pRibbonBar->AddTab(ID_TAB_EVENT, QStringLiteral("이벤트관리"));
    group = tab->AddGroup(102, QStringLiteral("추가/삭제"));
    group->AddButton(ID_AD_ADD, QStringLiteral("광고 추가"), large, 75, CommandIcon("ad-add"));
    group->AddButton(ID_AD_DELETE, QStringLiteral("광고 삭제"), large, 75,
                     CommandIcon("ad-delete"));
    group = tab->AddGroup(106, QStringLiteral("검색조건"));
    m_pComboAdKind = group->AddComboBox(ID_AD_KIND_CHOOSER, QStringLiteral("광고구분"), 150);
    group->AddButton(ID_AD_SEARCH, QStringLiteral("검색"), S::Automatic, 60, CommandIcon("search"));
    AddExportGroup(tab);

    tab = m_pRibbonBar->AddTab(ID_TAB_CUSTOMER, QStringLiteral("고객관리"));
    group = tab->AddGroup(131, QStringLiteral("고객 검색"));
    // The prompt goes as soon as the operator types; it is never a search word.
    m_pEditCustomer = group->AddEdit(ID_CUSTOMER_SEARCH_EDIT, QString(), 120);
    m_pEditCustomer->setPlaceholderText(QStringLiteral("검색어"));
    m_pEditCustomer->setAccessibleName(QStringLiteral("검색어"));
    m_pEditCustomer->setToolTip(QStringLiteral("검색어"));
    group->AddButton(ID_CUSTOMER_SEARCH, QStringLiteral("고객 검색"), large, 75,
                     CommandIcon("customer-search"));
    group = tab->AddGroup(126, QStringLiteral("기타"));
    group->AddButton(ID_CUSTOMER_POINTS,
                     QStringLiteral("고객의 적립금 내역을 보여줍니다\n적립금 내역"), large, 75,
                     CommandIcon("points-history"));
    group->AddButton(ID_CUSTOMER_CALLS, QStringLiteral("고객의 통화내역을 보여줍니다.\n통화 내역"),
                     large, 75, CommandIcon("customer-calls"));
    group->AddButton(ID_CUSTOMER_CHANGES,
                     QStringLiteral("고객의 변경 이력을 보여줍니다.\n변경 이력"), large, 75,
                     CommandIcon("change-history"));
    m_customerExportButtons = AddExportGroup(tab);

    tab = m_pRibbonBar->AddTab(ID_TAB_STATISTICS, QStringLiteral("통계"));
    group = tab->AddGroup(0, QStringLiteral("통계"));
    group->AddButton(ID_STATS_PAYMENTS, QStringLiteral("카테고리별 결재내역"), large, 75,
                     CommandIcon("payment-stats"));
    group->AddButton(ID_STATS_CALLS, QStringLiteral("카테고리별 전화내역"), large, 75,
                     CommandIcon("call-stats"));
    AddExportGroup(tab);
}

void CMainFrame::FillRibbonChoosers()
{
    ::FillCategoryChooser(*m_pComboCategory, QStringLiteral("전체"));
    m_pComboAdKind->clear();
    m_pComboAdKind->addItem(QStringLiteral("전체"));
    for (const QString& kind : g_strAdKind)
        m_pComboAdKind->addItem(kind);
    m_pComboAdKind->setCurrentIndex(0);
}

void CMainFrame::HandRibbonInputs()
{
    // With the syllable being composed, as the edits show it.
    const auto composed = [](const QLineEdit* edit) {
        const auto* composing = qobject_cast<const CComposingLineEdit*>(edit);
        return composing ? composing->ComposedText() : edit->text();
    };
    RibbonInputs inputs;
    inputs.nCategory = m_pComboCategory->currentIndex();
    inputs.nAdKind = m_pComboAdKind->currentIndex();
    inputs.strShopFind = composed(m_pEditShop);
    inputs.strCustomerSearch = composed(m_pEditCustomer);
    for (CFormViewBase* view : std::as_const(m_mapViews))
        view->SetRibbonInputs(inputs);
}

// Only makes the view; placing and initialising it is left to the caller. An unknown identifier
// gives null, and SwitchView then keeps the present view.
std::unique_ptr<CFormViewBase> CMainFrame::CreateView(int nTab)
{
    switch (nTab) {
    case ID_TAB_SHOP:
        return std::make_unique<CViewShop>();
    case ID_TAB_EVENT:
        return std::make_unique<CViewAdbertising>();
    case ID_TAB_CUSTOMER:
        return std::make_unique<CViewCustomer>();
    case ID_TAB_STATISTICS:
        return std::make_unique<CViewCashSave>();
    // The ribbon gets no tab for this view, so it takes a direct call of SwitchView to show it.
    case ID_TAB_NOTICE:
        return std::make_unique<CViewNotice>();
    default:
        return nullptr;
    }
}

CFormViewBase* CMainFrame::AddView(int nTab, std::unique_ptr<CFormViewBase> view)
{
    CFormViewBase* added = view.release();
    m_pViewStack->addWidget(added); // the stack owns it from here
    m_mapViews.insert(nTab, added);
    HandRibbonInputs();
    return added;
}

// Null for a tab whose view has not been made yet, which is how SwitchView knows that it must make
// one.
CFormViewBase* CMainFrame::FindView(int nTab) const
{
    return m_mapViews.value(nTab, nullptr);
}

CViewShop* CMainFrame::GetShopView() const
{
    // The cast holds because nothing but a CViewShop is stored under this tab, by the constructor
    // as by CreateView.
    return static_cast<CViewShop*>(FindView(ID_TAB_SHOP));
}

void CMainFrame::SwitchView(int nTab)
{
    // The lists of the view left are not read on: another tab is wanted.
    if (m_pCurrentView && FindView(nTab) != m_pCurrentView)
        ApplicationListReader().EndReadsWithin(m_pCurrentView);
    CFormViewBase* view = FindView(nTab);
    if (!view) {
        std::unique_ptr<CFormViewBase> created = CreateView(nTab);
        if (!created)
            return;
        view = AddView(nTab, std::move(created));
        // A view the operator may not read says so, and reads nothing.
        view->SetReadRight(ViewReadRight(nTab));
        view->ApplyReadRight();
        view->OnInitialUpdate();
    }
    // The stack shows the view and hides the one shown before; hidden views
    // keep their contents.
    m_pViewStack->setCurrentWidget(view);
    m_nCurrentTab = nTab;
    m_pCurrentView = view;
    // Only the shown tab's controls are visible, so commands reach this view.
    m_pRibbonBar->SelectTab(nTab);
}

void CMainFrame::OnRibbonTabChanged(int nTab)
{
    // Zero and negative numbers stand for no tab, and the tab already shown needs no switch.
    if (nTab > 0 && nTab != m_nCurrentTab)
        SwitchView(nTab);
}

void CMainFrame::OnRibbonCommand(int nId)
{
    if (nId == ID_APP_ABOUT) {
        OnAppAbout();
        return;
    }
    if (nId == ID_EXPORT_EXCEL || nId == ID_EXPORT_CSV) {
        if (CReportGrid* grid = m_pCurrentView ? m_pCurrentView->ExportedGrid() : nullptr) {
            if (nId == ID_EXPORT_EXCEL)
                grid->SaveShownAsExcel();
            else
                grid->SaveShownAsCsv();
        }
        return;
    }
    if (m_pCurrentView)
        m_pCurrentView->RunCommand(nId);
}

void CMainFrame::ApplyOperatorRights()
{
    for (const CommandRightEntry* entry = CommandRightsBegin(); entry != CommandRightsEnd();
         ++entry)
        RequireRight(m_pRibbonBar->FindControl<QWidget>(entry->nId), entry->right);
    for (QWidget* button : std::as_const(m_customerExportButtons))
        RequireRight(button, OperatorRight::Export);
    const bool audit = OperatorHasRight(OperatorRight::Audit);
    m_pAccessLogAction->setEnabled(audit);
    m_pAccessLogAction->setToolTip(audit ? QStringLiteral("접속 기록")
                                         : NoRightText(OperatorRight::Audit));
    for (CFormViewBase* view : std::as_const(m_mapViews))
        view->ApplyReadRight();
}

void CMainFrame::OnChangePassword()
{
    CDlgChangePassword change(this);
    change.m_strId = ApplicationSession().Operator();
    change.m_bFixedId = true;
    // The session now holds a new login: its rights are read again.
    if (change.exec() == QDialog::Accepted)
        ApplyOperatorRights();
}

void CMainFrame::OnAccessLog()
{
    // The rights may have been taken away since the menu was set.
    if (!OperatorHasRight(OperatorRight::Audit)) {
        ShowMessageBox(NoRightText(OperatorRight::Audit), QString(), MsgButtons::Ok,
                       MsgIcon::Exclamation, this);
        return;
    }
    CDlgAccessLog accessLog(this);
    accessLog.exec();
}

void CMainFrame::OnRibbonEditChanged(int nId)
{
    HandRibbonInputs();
    if (m_pCurrentView)
        m_pCurrentView->OnEditChange(nId);
}

void CMainFrame::OnFind()
{
    QLineEdit* edit = m_nCurrentTab == ID_TAB_SHOP       ? m_pEditShop
                      : m_nCurrentTab == ID_TAB_CUSTOMER ? m_pEditCustomer
                                                         : nullptr;
    if (!edit || !edit->isVisible())
        return;
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
}

void CMainFrame::OnAppAbout()
{
    // The box is modal: exec() returns once it is closed, and only then is the local object
    // destroyed.
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::SetRibbonTheme(int nTheme)
{
    // An unknown id or a sheet that cannot be read leaves the plain look.
    QString strSheet;
    for (const ThemeEntry& theme : kThemes) {
        if (theme.nId != nTheme)
            continue;
        QFile file(QString::fromLatin1(theme.szSheet));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            strSheet = QString::fromUtf8(file.readAll());
    }
    // Setting an empty sheet also takes away the one of the theme before, which is what brings
    // back the plain look.
    setStyleSheet(strSheet);
    m_nRibbonStyle = nTheme;
    // The tick follows the theme asked for, even if its sheet could not be read. setChecked() does
    // not emit triggered, so this loop does not call the method again.
    for (QAction* action : m_pThemeActions->actions())
        action->setChecked(action->objectName().toInt() == nTheme);
}
