#include "views/ViewShop.h"

#include "calls/GridRead.h"
#include "core/lists/MenuList.h"
#include "core/lists/PowerLinkList.h"
#include "core/lists/ShopList.h"
#include "core/records/RecordMenu.h"
#include "core/records/RecordPowerLink.h"
#include "core/records/RecordShopInfo.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgPicture.h"
#include "dialogs/DlgSetPowerLink.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QIcon>
#include <QResizeEvent>
#include <QSettings>
#include <QUrl>

namespace {

// The parent owns the grid and deletes it, as usual in Qt. The id becomes the object name, by
// which the three otherwise equal grids can be told apart.
CReportGrid* MakeGrid(int id, QWidget* parent)
{
    auto* grid = new CReportGrid(parent);
    grid->setObjectName(QString::number(id));
    return grid;
}

} // namespace

CViewShop::CViewShop(QWidget* parent)
    : CFormViewBase(IDD, parent), m_wndShopList(MakeGrid(IDC_SHOP_LIST, this)),
      m_wndPowerLinkList(MakeGrid(IDC_POWERLINK_LIST, this)),
      m_wndMenuList(MakeGrid(IDC_MENU_LIST, this))
{
    // Saved lists are named after what they hold.
    m_wndShopList->SetExportName(QStringLiteral("업체목록"));
    m_wndPowerLinkList->SetExportName(QStringLiteral("파워링크"));
    m_wndMenuList->SetExportName(QStringLiteral("메뉴"));
    connect(m_wndShopList, &CReportGrid::RowClicked, this, &CViewShop::OnShopClicked);
    connect(m_wndShopList, &CReportGrid::RowDoubleClicked, this, &CViewShop::OnShopDoubleClicked);
    connect(m_wndPowerLinkList, &CReportGrid::RowDoubleClicked, this,
            &CViewShop::OnPowerLinkDoubleClicked);
    connect(m_wndMenuList, &CReportGrid::RowDoubleClicked, this, &CViewShop::OnMenuDoubleClicked);
    // The camera of an item with a picture opens it.
    connect(m_wndMenuList, &CReportGrid::IconClicked, this,
            [this](CReportRecord* pRecord, int nColumn) {
                if (const auto* menu = dynamic_cast<CRecordMenu*>(pRecord); menu && nColumn == 0)
                    OpenMenuPicture(*menu);
            });
    // Enter on a row opens it as a double-click on it does; on a menu row,
    // its editor (not the picture a double-click on the camera opens).
    connect(m_wndShopList, &CReportGrid::RowEntered, this,
            [this](CReportRecord* pRecord) { OnShopDoubleClicked(pRecord, 0); });
    connect(m_wndPowerLinkList, &CReportGrid::RowEntered, this,
            [this](CReportRecord* pRecord) { OnPowerLinkDoubleClicked(pRecord, 0); });
    connect(m_wndMenuList, &CReportGrid::RowEntered, this, [this](CReportRecord* pRecord) {
        if (const auto* menu = dynamic_cast<CRecordMenu*>(pRecord))
            EditMenu(*menu);
    });
    // The Delete key is the ribbon's deletion, and takes its right.
    connect(m_wndShopList, &CReportGrid::DeleteRequested, this,
            [this] { RunCommand(ID_SHOP_DELETE); });
    connect(m_wndPowerLinkList, &CReportGrid::DeleteRequested, this,
            [this] { RunCommand(ID_POWERLINK_DELETE); });
    connect(m_wndMenuList, &CReportGrid::DeleteRequested, this,
            [this] { RunCommand(ID_MENU_DELETE); });
}

void CViewShop::AddShopListColumns()
{
    m_wndShopList->AddColumns(ShopList().GridColumns());
}

void CViewShop::OnInitialUpdate()
{
    AddShopListColumns();
    // The find looks in the name, the representative and both telephones.
    m_wndShopList->SetFilterColumns({1, 2, 3, 4});
    m_wndShopList->Populate();

    m_wndPowerLinkList->AddColumns(PowerLinkList().GridColumns());
    m_wndPowerLinkList->Populate();

    // Image 0: no picture (faded camera); image 1: a picture (orange camera).
    m_wndMenuList->SetImageList({QIcon(QStringLiteral(":/icons/camera-none.svg")),
                                 QIcon(QStringLiteral(":/icons/camera-present.svg"))});
    // The menu keeps its columns' widths; it scrolls sideways when narrow.
    m_wndMenuList->SetAutoColumnSizing(false);
    m_wndMenuList->AddColumns(MenuList().GridColumns());
    m_wndMenuList->Populate();

    RestoreShopListState();
    LoadShopList();
    LoadPowerLinkList();
}

void CViewShop::RestoreShopListState()
{
    // A missing entry gives an empty array, and then the default columns stay too.
    QSettings profile(QStringLiteral("Brisvale"), QStringLiteral("Tolvane"));
    const QByteArray state = profile.value(QStringLiteral("TabViewShop/State")).toByteArray();
    if (!state.isEmpty())
        m_wndShopList->RestoreColumnLayout(state); // unreadable bytes leave the default columns
}

int CViewShop::CategoryArgument() const
{
    // The chooser's position, not its item data: 0 for "전체", k for the
    // k-th category of the table.
    return std::max(0, Ribbon().nCategory);
}

void CViewShop::LoadShopList()
{
    ReadIntoGrid(*m_wndShopList,
                 ProcedureCall(QStringLiteral("bp_SelectShopData"), {CategoryArgument()}),
                 ShopList(), ShopList().Records(MakeShopRecord));
}

void CViewShop::LoadPowerLinkList()
{
    ReadIntoGrid(*m_wndPowerLinkList,
                 ProcedureCall(QStringLiteral("bp_SelectPowerLink"), {CategoryArgument()}),
                 PowerLinkList(), PowerLinkList().Records(MakePowerLinkRecord));
}

void CViewShop::LoadMenuList(int nShopCode)
{
    ReadIntoGrid(*m_wndMenuList, ProcedureCall(QStringLiteral("bp_SelectMenu"), {nShopCode}),
                 MenuList(), MenuList().Records(MakeMenuRecord), [this, nShopCode](bool read, int) {
                     // A cancelled read leaves the menu of the shop it showed.
                     if (!read)
                         return;
                     m_nMenuShopCode = nShopCode;
                     FitMenuNumberColumn();
                 });
}

void CViewShop::FitMenuNumberColumn()
{
    // The number shares its cell with the camera icon, and the width the
    // column starts with leaves room for one digit beside it: a longer
    // number would be elided to nothing. The column grows (never shrinks)
    // to what its widest cell needs.
    const QAbstractItemModel* rows = m_wndMenuList->model();
    // The widest size hint in column 0 decides. With a hint of 52 and the grid lines on, 53 is
    // needed and a 40-pixel column grows to 53; with 30 it stays at 40. An empty menu needs next
    // to nothing and changes nothing. As the column does not shrink, a width gained for one shop
    // remains for the next.
    int needed = 0;
    for (int row = 0; row < rows->rowCount(); ++row)
        needed = std::max(needed, m_wndMenuList->sizeHintForIndex(rows->index(row, 0)).width());
    if (m_wndMenuList->showGrid())
        needed += 1; // the grid line is drawn inside the column
    if (needed > m_wndMenuList->columnWidth(0))
        m_wndMenuList->setColumnWidth(0, needed);
}

bool CViewShop::OnCommand(int nId)
{
    switch (nId) {
    case ID_SHOP_ADD:
        OnAddShop();
        return true;
    case ID_SHOP_DELETE:
        OnDeleteShop();
        return true;
    case ID_CATEGORY_CHOOSER:
        LoadShopList();
        return true;
    case ID_SHOP_SEARCH:
        LoadShopList();
        LoadPowerLinkList();
        return true;
    case ID_SHOP_FIND_EDIT:
        OnFindEntered();
        return true;
    case ID_POWERLINK_ADD:
        OnAddPowerLink();
        return true;
    case ID_POWERLINK_DELETE:
        OnDeletePowerLink();
        return true;
    case ID_MENU_ADD:
        OnAddMenu();
        return true;
    case ID_MENU_DELETE:
        OnDeleteMenu();
        return true;
    case ID_SHOP_CALLS:
    case ID_SHOP_BALANCE:
    case ID_BAD_CUSTOMERS:
    case ID_SHOP_CHANGES:
        OnShopCommand(nId);
        return true;
    default:
        return false;
    }
}

void CViewShop::OnEditChange(int nId)
{
    if (nId == ID_SHOP_FIND_EDIT)
        ApplyFindText();
}

void CViewShop::ApplyFindText()
{
    m_wndShopList->SetFilterText(Ribbon().strShopFind);
    m_wndShopList->Populate();
}

void CViewShop::OnFindEntered()
{
    // Enter in the find: on to the shops found, the first of them chosen
    // unless one already is (Enter there opens it).
    if (m_wndShopList->GetRowCount() == 0)
        return;
    if (!m_wndShopList->GetFirstSelectedRecord()) {
        m_wndShopList->selectRow(0);
        OnShopClicked(m_wndShopList->GetRowRecord(0), 0);
    }
    m_wndShopList->setFocus(Qt::OtherFocusReason);
}

int CViewShop::Message(const QString& text)
{
    // The box has an OK button only, so callers have no answer to look at.
    return ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::None, this);
}

void CViewShop::OnShopClicked(CReportRecord* pRecord, int nColumn)
{
    auto* shop = dynamic_cast<CRecordShopInfo*>(pRecord);
    // A negative column stands for no cell and loads nothing. Clicking the shop already shown
    // reads its menu again.
    if (shop && nColumn >= 0)
        LoadMenuList(shop->m_nShopCode);
}

void CViewShop::OnShopDoubleClicked(CReportRecord* pRecord, int nColumn)
{
    // The cast gives null for a null pointer as well as for another kind of record, so one test
    // covers both.
    auto* shop = dynamic_cast<CRecordShopInfo*>(pRecord);
    if (!shop || nColumn < 0)
        return;
    CDlgCompanyInfo editor(this);
    editor.m_nShopCode = shop->m_nShopCode;
    // The list is read again only when the editor was accepted; a cancelled one costs no query.
    if (editor.exec() == QDialog::Accepted)
        LoadShopList();
}

void CViewShop::OnAddShop()
{
    CDlgCompanyInfo editor(this);
    // Code 0 stands for a shop that does not exist yet; the same dialog edits an existing one when
    // given its code.
    editor.m_nShopCode = 0;
    if (editor.exec() == QDialog::Accepted)
        LoadShopList();
}

void CViewShop::OnDeleteShop()
{
    auto* shop = m_wndShopList->GetFirstSelected<CRecordShopInfo>();
    if (!shop) {
        Message(QStringLiteral("선택된 회사가 없습니다."));
        return;
    }
    // Copied now, because LoadShopList below replaces the records and shop must not be used after
    // it.
    const int shopCode = shop->m_nShopCode;
    if (!ConfirmAndDelete(QStringLiteral("%1 회사를 삭제하시겠습니까?").arg(shop->m_strShopName),
                          QStringLiteral("회사삭제"),
                          ProcedureCall(QStringLiteral("bp_DelShop"), {shopCode}),
                          QStringLiteral("삭제처리 되었습니다.")))
        return;
    // The shop's power links and menu go with it, also when another operator
    // deleted it first: every list that may show them is read again.
    LoadShopList();
    LoadPowerLinkList();
    // Only the deleted shop's menu needs another read. If the menu on show is that of shop 7,
    // deleting shop 7 reads it again and deleting shop 9 leaves it alone.
    if (m_nMenuShopCode == shopCode)
        LoadMenuList(shopCode);
}

void CViewShop::OnAddPowerLink()
{
    // The new link is for the shop selected in the shop list; the selection in the power link list
    // plays no part.
    auto* shop = m_wndShopList->GetFirstSelected<CRecordShopInfo>();
    if (!shop) {
        Message(QStringLiteral("선택된 회사가 없습니다."));
        return;
    }
    CDlgSetPowerLink editor(this);
    // No power link code is set here, unlike in OnPowerLinkDoubleClicked: that is what separates a
    // new link from an existing one.
    editor.m_nShopCode = shop->m_nShopCode;
    editor.m_strShopName = shop->m_strShopName;
    if (editor.exec() == QDialog::Accepted)
        LoadPowerLinkList();
}

void CViewShop::OnPowerLinkDoubleClicked(CReportRecord* pRecord, int nColumn)
{
    auto* link = dynamic_cast<CRecordPowerLink*>(pRecord);
    if (!link || nColumn < 0)
        return;
    // The editor receives the row's values as they were last read, together with the link's code,
    // so a field added to the record has to be passed on here too.
    CDlgSetPowerLink editor(this);
    editor.m_nShopCode = link->m_nShopCode;
    editor.m_nPowerLinkCode = link->m_nPowerLinkCode;
    editor.m_strShopName = link->m_strShopName;
    editor.m_dtStart = link->m_dtStart;
    editor.m_dtEnd = link->m_dtEnd;
    editor.m_nAdvertise = link->m_nAdvertise;
    editor.m_nAdOrder = link->m_nAdOrder;
    if (editor.exec() == QDialog::Accepted)
        LoadPowerLinkList();
}

void CViewShop::OnDeletePowerLink()
{
    auto* link = m_wndPowerLinkList->GetFirstSelected<CRecordPowerLink>();
    if (!link) {
        Message(QStringLiteral("선택된 회사가 없습니다."));
        return;
    }
    // False means that nothing is to be refreshed, so the list is left as it is.
    if (!ConfirmAndDelete(
            QStringLiteral("%1회사의 파워링크를 삭제하시겠습니까?").arg(link->m_strShopName),
            QStringLiteral("파워링크 삭제"),
            ProcedureCall(QStringLiteral("bp_DelPowerLink"), {link->m_nPowerLinkCode}),
            QStringLiteral("삭제되었습니다.")))
        return;
    LoadPowerLinkList();
}

void CViewShop::OnAddMenu()
{
    auto* shop = m_wndShopList->GetFirstSelected<CRecordShopInfo>();
    if (!shop) {
        Message(QStringLiteral("선택된 회사가 없습니다."));
        return;
    }
    // Kept for the reload after the dialog, so that the shop's record is not needed once it has
    // closed.
    const int shopCode = shop->m_nShopCode;
    CDlgMenu editor(this);
    // Only the shop is given. The menu loaded afterwards is this shop's, even if another shop's
    // menu was on show before.
    editor.m_nShopCode = shopCode;
    // Groups changed in the editor change the menu, saved item or not.
    if (editor.exec() == QDialog::Accepted || editor.m_bGroupsChanged)
        LoadMenuList(shopCode);
}

void CViewShop::OnMenuDoubleClicked(CReportRecord* pRecord, int nColumn)
{
    auto* menu = dynamic_cast<CRecordMenu*>(pRecord);
    if (!menu || nColumn < 0)
        return;
    if (nColumn == 0) {
        OpenMenuPicture(*menu);
        return;
    }
    EditMenu(*menu);
}

void CViewShop::OpenMenuPicture(const CRecordMenu& menu)
{
    // Only web addresses are opened: whatever else the database holds (a
    // local file, another program's scheme) is ignored.
    const QUrl address(menu.m_strImageUrl, QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    CDlgPicture picture(this);
    picture.m_strUrl = menu.m_strImageUrl;
    picture.m_strTitle = menu.m_strMenuName;
    picture.exec();
}

void CViewShop::EditMenu(const CRecordMenu& menu)
{
    // The menu record lives in the grid, and LoadMenuList replaces it. The code is copied so that
    // the reference is not touched after the dialog.
    const int shopCode = menu.m_nShopCode;
    CDlgMenu editor(this);
    editor.m_nMenuCode = menu.m_nMenuCode;
    editor.m_nShopCode = shopCode;
    editor.m_nGroupCode = menu.m_nGroupCode;
    editor.m_strMenuName = menu.m_strMenuName;
    editor.m_nPrice = menu.m_nPrice;
    editor.m_strImageUrl = menu.m_strImageUrl;
    // The number shown in the list's first column is what the editor holds as the item's order.
    editor.m_nOrder = menu.m_nMenuNumber;
    // A cancelled editor can still have changed groups, and the list shows group names, so either
    // result calls for a fresh read.
    if (editor.exec() == QDialog::Accepted || editor.m_bGroupsChanged)
        LoadMenuList(shopCode);
}

void CViewShop::OnDeleteMenu()
{
    auto* menu = m_wndMenuList->GetFirstSelected<CRecordMenu>();
    if (!menu) {
        Message(QStringLiteral("선택된 메뉴가 없습니다."));
        return;
    }
    // The shop comes from the menu item and not from the shop list, where a different shop may be
    // selected by now. The code is copied because the reload replaces the record.
    const int shopCode = menu->m_nShopCode;
    if (!ConfirmAndDelete(
            QStringLiteral("%1 메뉴를 삭제하시겠습니까?").arg(menu->m_strMenuName),
            QStringLiteral("메뉴 삭제"),
            ProcedureCall(QStringLiteral("bp_DelMenu"), {menu->m_nMenuCode, menu->m_nShopCode}),
            QStringLiteral("삭제되었습니다.")))
        return;
    // This also sets m_nMenuShopCode again and fits the number column to the remaining rows.
    LoadMenuList(shopCode);
}

void CViewShop::OnShopCommand(int nId)
{
    const auto* shop = m_wndShopList->GetFirstSelected<CRecordShopInfo>();
    if (!shop) {
        Message(QStringLiteral("선택된 회사가 없습니다."));
        return;
    }
    // The histories only show and add; no list of the view changes with them.
    switch (nId) {
    // Each case has its own braces because it declares a dialog: without them the later labels
    // would jump past its initialization, which C++ rejects. The dialog is also destroyed at the
    // end of its case.
    case ID_SHOP_CALLS: {
        CDlgCompanyCallList calls(this);
        calls.m_nShopCode = shop->m_nShopCode;
        calls.m_strShopName = shop->m_strShopName;
        calls.exec();
        break;
    }
    case ID_SHOP_BALANCE: {
        CDlgCompanyCashList balance(this);
        balance.m_nShopCode = shop->m_nShopCode;
        balance.m_strShopName = shop->m_strShopName;
        balance.exec();
        break;
    }
    case ID_BAD_CUSTOMERS: {
        CDlgBadCustomerList registry(this);
        registry.m_nShopCode = shop->m_nShopCode;
        registry.m_strShopName = shop->m_strShopName;
        registry.exec();
        break;
    }
    case ID_SHOP_CHANGES: {
        // The same dialog shows customers' changes elsewhere; Subject::Shop makes m_nCode a shop's
        // code.
        CDlgChangeHistory history(CDlgChangeHistory::Subject::Shop, this);
        history.m_nCode = shop->m_nShopCode;
        history.m_strName = shop->m_strShopName;
        history.exec();
        break;
    }
    // Not reached from OnCommand, which sends only the four ids above.
    default:
        break;
    }
}

CViewShop::Layout CViewShop::LayoutFor(int cx, int cy)
{
    // At 1000 × 800, h is 400: the shop list gets 750 × 600, the power links 750 × 195 from y =
    // 605, and the menu 245 × 800 from x = 755, with 5 pixels between neighbours. The shop list
    // takes 200 pixels more than half, so the power links get no height until the view is higher
    // than 410.
    const int h = cy / 2;
    auto box = [](int x, int y, int w, int height) {
        // The subtractions below go negative in a small view, as with cx = 200, where the lists
        // would be -50 wide; such sizes become 0.
        return QRect(x, y, std::max(0, w), std::max(0, height));
    };
    return {box(0, 0, cx - 250, h + 200), box(0, h + 205, cx - 250, cy - h - 205),
            box(cx - 245, 0, 245, cy)};
}

void CViewShop::resizeEvent(QResizeEvent* event)
{
    CFormViewBase::resizeEvent(event);
    // The new size is taken from the event, and all three grids are placed from one Layout, so
    // they cannot disagree about the gaps.
    const Layout layout = LayoutFor(event->size().width(), event->size().height());
    m_wndShopList->setGeometry(layout.shopList);
    m_wndPowerLinkList->setGeometry(layout.powerLinkList);
    m_wndMenuList->setGeometry(layout.menuList);
}
