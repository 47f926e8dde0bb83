#include "dialogs/DlgBadCustomerList.h"
#include "widgets/TextLimit.h"

#include "calls/CallFailure.h"
#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "calls/RightGuard.h"
#include "core/lists/BadCustomerList.h"
#include "core/records/RecordFindBadCustomer.h"
#include "db/DatabaseSession.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

namespace {

using D = CDlgBadCustomerList;

const DialogTemplate kTemplate{
    D::IDD,
    QStringLiteral("불량고객 관리"),
    558,
    358,
    {
        {-1, ControlKind::Static, QStringLiteral("업체명"), 7, 9, 23, 8},
        // Wide enough for a shop's usual name (up to the label beside it).
        {D::IDC_SHOP_NAME, ControlKind::Edit, QString(), 41, 7, 77, 14,
         StyleBorder | StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("고객명"), 122, 9, 23, 8},
        {D::IDC_CUSTOMER_NAME, ControlKind::Edit, QString(), 153, 7, 58, 14,
         StyleBorder | StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("전화"), 217, 9, 16, 8},
        {D::IDC_CUSTOMER_PHONE, ControlKind::Edit, QString(), 237, 7, 65, 14,
         StyleBorder | StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("등록사유"), 308, 9, 30, 8},
        {D::IDC_REASON, ControlKind::Edit, QString(), 341, 7, 158, 14, StyleBorder},
        {D::IDC_REGISTER, ControlKind::PushButton, QStringLiteral("불량고객등록"), 501, 7, 50, 14},
        {-1, ControlKind::GroupBox, QStringLiteral("고객검색"), 7, 30, 253, 325},
        {-1, ControlKind::Static, QStringLiteral("구분"), 14, 44, 16, 8},
        {D::IDC_SEARCH_KIND, ControlKind::ComboBox, QString(), 39, 41, 62, 30},
        {-1, ControlKind::Static, QStringLiteral("검색어"), 110, 45, 23, 8},
        {D::IDC_KEYWORD, ControlKind::Edit, QString(), 139, 42, 74, 14, StyleBorder},
        {D::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 217, 41, 42, 16},
        {D::IDC_CUSTOMER_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 13, 62, 242, 285},
        {-1, ControlKind::GroupBox, QStringLiteral("등록된 불량고객"), 266, 30, 283, 325},
        {-1, ControlKind::Static, QStringLiteral("고객명"), 282, 44, 23, 8},
        {D::IDC_BAD_CUSTOMER_NAME, ControlKind::Edit, QString(), 313, 42, 58, 14,
         StyleBorder | StyleReadOnly},
        {D::IDC_RELOAD, ControlKind::PushButton, QStringLiteral("불량고객 조회"), 397, 41, 64, 14},
        {D::IDC_RELEASE, ControlKind::PushButton, QStringLiteral("불량고객 해제"), 477, 41, 64, 14},
        {D::IDC_BAD_CUSTOMER_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 271, 62, 272,
         285},
    }};

// Reads the rows of a customer list procedure (code, name, phone, memo or
// reason, when) into a grid. The fields are not written again afterwards:
// the operator may type while the rows come.
void LoadCustomerRows(CReportGrid* grid, const ProcedureCall& call,
                      const CListTable<BadCustomerRow>& list)
{
    ReadIntoGrid(*grid, call, list, list.Records(MakeBadCustomerRecord));
}

} // namespace

CDlgBadCustomerList::CDlgBadCustomerList(QWidget* parent)
    : CDialogBase(kTemplate, parent, &MakeReportGrid),
      m_cboSearchKind(GetDlgItem<QComboBox>(IDC_SEARCH_KIND)),
      m_wndCustomerList(GetDlgItem<CReportGrid>(IDC_CUSTOMER_LIST)),
      m_wndBadCustomerList(GetDlgItem<CReportGrid>(IDC_BAD_CUSTOMER_LIST))
{
    m_cboSearchKind->addItems({QStringLiteral("고객전화"), QStringLiteral("고객명")});
    LimitLength(GetDlgItem<QWidget>(IDC_REASON), 500);

    connect(m_wndCustomerList, &CReportGrid::RowClicked, this,
            &CDlgBadCustomerList::OnCustomerClicked);
    connect(m_wndBadCustomerList, &CReportGrid::RowClicked, this,
            &CDlgBadCustomerList::OnBadCustomerClicked);
    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CDlgBadCustomerList::SearchCustomers);
    connect(GetDlgItem<QPushButton>(IDC_RELOAD), &QPushButton::clicked, this,
            &CDlgBadCustomerList::LoadBadCustomers);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_REGISTER), this,
                    &CDlgBadCustomerList::RegisterBadCustomer);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_RELEASE), this,
                    &CDlgBadCustomerList::ReleaseBadCustomer);
    RequireRight(GetDlgItem<QPushButton>(IDC_REGISTER), OperatorRight::Customers);
    RequireRight(GetDlgItem<QPushButton>(IDC_RELEASE), OperatorRight::Customers);
}

void CDlgBadCustomerList::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_SHOP_NAME, m_strShopName);
    dx.Text(IDC_CUSTOMER_NAME, m_strCustomerName);
    dx.Text(IDC_CUSTOMER_PHONE, m_strCustomerPhone);
    dx.Text(IDC_REASON, m_strReason);
    dx.Text(IDC_KEYWORD, m_strKeyword);
    dx.Text(IDC_BAD_CUSTOMER_NAME, m_strBadCustomerName);
}

void CDlgBadCustomerList::OnInitDialog()
{
    UpdateData(false);
    m_wndCustomerList->AddColumns(FoundCustomerList().GridColumns());
    m_wndCustomerList->Populate();
    m_wndBadCustomerList->AddColumns(BadCustomerList().GridColumns());
    m_wndBadCustomerList->Populate();
    GuardPersonalData(m_wndCustomerList, QStringLiteral("불량고객 등록 검색"));
    GuardPersonalData(m_wndBadCustomerList, QStringLiteral("불량고객 목록"));
    m_cboSearchKind->setCurrentIndex(SearchByPhone);
    LoadBadCustomers();
}

int CDlgBadCustomerList::Message(const QString& text)
{
    return ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::None, this);
}

void CDlgBadCustomerList::SearchCustomers()
{
    if (!CoverUnlessRight(m_wndCustomerList, OperatorRight::Customers))
        return;
    UpdateData(true);
    LoadCustomerRows(m_wndCustomerList,
                     ProcedureCall(FoundCustomerList().Procedure(),
                                   {std::max(0, m_cboSearchKind->currentIndex()), m_strKeyword}),
                     FoundCustomerList());
}

void CDlgBadCustomerList::LoadBadCustomers()
{
    if (!CoverUnlessRight(m_wndBadCustomerList, OperatorRight::Customers))
        return;
    UpdateData(true);
    LoadCustomerRows(m_wndBadCustomerList,
                     ProcedureCall(BadCustomerList().Procedure(), {m_nShopCode}),
                     BadCustomerList());
}

void CDlgBadCustomerList::OnCustomerClicked(CReportRecord* pRecord, int nColumn)
{
    // The cast gives null both for a null record and for a record of another type, so one test
    // covers the two; a negative column is ignored as well.
    auto* customer = dynamic_cast<CRecordFindBadCustomer*>(pRecord);
    if (!customer || nColumn < 0)
        return;
    UpdateData(true);
    // The code changes together with the name and number, so the customer that gets registered is
    // the one the fields show.
    m_nClickedCustomerCode = customer->m_nCustomerCode;
    m_strCustomerName = customer->m_strCustomerName;
    m_strCustomerPhone = customer->m_strCustomerPhone;
    UpdateData(false);
}

// Changes only the name shown above the register. ReleaseBadCustomer() goes by the grid's
// selection, not by this field.
void CDlgBadCustomerList::OnBadCustomerClicked(CReportRecord* pRecord, int nColumn)
{
    auto* customer = dynamic_cast<CRecordFindBadCustomer*>(pRecord);
    if (!customer || nColumn < 0)
        return;
    UpdateData(true);
    m_strBadCustomerName = customer->m_strCustomerName;
    UpdateData(false);
}

void CDlgBadCustomerList::RegisterBadCustomer()
{
    UpdateData(true);
    // The customer the fields show: a clicked search row, else the caller's
    // customer, else the selected search row (selected without a click).
    int nCustomerCode = m_nClickedCustomerCode;
    // With 57 from the caller and no click, 57 is registered; after a click on 81, 81 is. The
    // selected row counts only when both codes are 0 or less.
    if (nCustomerCode <= 0)
        nCustomerCode = m_nCustomerCode;
    if (nCustomerCode <= 0) {
        if (auto* selected = m_wndCustomerList->GetFirstSelected<CRecordFindBadCustomer>())
            nCustomerCode = selected->m_nCustomerCode;
    }
    if (nCustomerCode <= 0) {
        Message(QStringLiteral("선택된 고객이 없습니다."));
        return;
    }
    int result = 0;
    {
        // The block restores the cursor before a message box opens.
        const CWaitCursor wait;
        result = ExecuteProcedureReturn(ProcedureCall(QStringLiteral("bp_RegBadCustomer"),
                                                      {m_nShopCode, nCustomerCode, m_strReason}));
    }
    // 1 or more means registered and -1 already registered; every other value, 0 included, is
    // reported as a failure.
    if (result >= 1)
        Message(QStringLiteral("불량고객 등록 성공!"));
    else if (result == -1)
        Message(QStringLiteral("이미 등록된 고객입니다."));
    else
        ShowCallFailure(QStringLiteral("등록 중 오류 발생!"), this);
    // With the server away the list cannot be read again: one box is enough.
    if (!ApplicationSession().LastCallUnreachable())
        LoadBadCustomers();
}

void CDlgBadCustomerList::ReleaseBadCustomer()
{
    UpdateData(true);
    auto* customer = m_wndBadCustomerList->GetFirstSelected<CRecordFindBadCustomer>();
    if (!customer) {
        Message(QStringLiteral("선택된 고객이 없습니다."));
        return;
    }
    // Copied out of the record because the register is read again before the code is compared
    // further down, and the record need not outlive that read.
    const int releasedCode = customer->m_nCustomerCode;
    int result = 0;
    {
        const CWaitCursor wait;
        result = ExecuteProcedureReturn(
            ProcedureCall(QStringLiteral("bp_CancelBadCustomer"), {m_nShopCode, releasedCode}));
    }
    // A result of 0 has two meanings, told apart by the session: if the call went through, the
    // customer was no longer registered, which counts as released; if it failed, nothing is known
    // to have changed. This must be settled before LoadBadCustomers(), whose own call would
    // replace the session's last outcome.
    const bool released = result >= 1 || (result == 0 && !ApplicationSession().LastCallFailed());
    if (result >= 1)
        Message(QStringLiteral("불량고객 해제되었습니다."));
    else if (released)
        Message(QStringLiteral("이미 해제된 고객입니다."));
    else
        ShowCallFailure(QStringLiteral("등록 중 오류 발생!"), this);
    if (!ApplicationSession().LastCallUnreachable())
        LoadBadCustomers();
    // The clearing below has to follow LoadBadCustomers(), which reads the controls into the
    // members and would bring the old texts back. After a failure the fields stay as they were.
    if (!released)
        return;
    // The fields no longer name a customer of the register: the one clicked
    // there is out of it, and the customer to register, when it was the
    // released one, is no longer chosen (nor selected in the search).
    m_strBadCustomerName.clear();
    // A clicked customer outranks the caller's, as in registration. With 81 released, fields
    // showing a clicked 81 are cleared; with 57 clicked they stay, even if the caller's customer
    // was 81.
    if (m_nClickedCustomerCode == releasedCode ||
        (m_nClickedCustomerCode <= 0 && m_nCustomerCode == releasedCode)) {
        // Every source RegisterBadCustomer() tries is emptied: both codes here and the search
        // selection below. Leaving one would let the next press register the released customer
        // again while the fields are blank.
        m_nClickedCustomerCode = 0;
        m_nCustomerCode = 0;
        m_strCustomerName.clear();
        m_strCustomerPhone.clear();
        m_strReason.clear();
        m_wndCustomerList->clearSelection();
    }
    UpdateData(false);
}
