#include "views/ViewCustomer.h"

#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "core/lists/CustomerList.h"
#include "core/records/RecordCustomerInfo.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgCustomerCallList.h"
#include "dialogs/DlgCustomerCashList.h"
#include "widgets/CommandIds.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QResizeEvent>

namespace {

// The search edit's prompt: shown in the empty edit, and never a search
// word, even when typed.
const QString kSearchPrompt = QStringLiteral("검색어");

} // namespace

CViewCustomer::CViewCustomer(QWidget* parent)
    : CFormViewBase(IDD, parent), m_wndCustomerList(new CReportGrid(this))
{
    m_wndCustomerList->setObjectName(QString::number(IDC_CUSTOMER_LIST));
    m_wndCustomerList->SetExportName(QStringLiteral("고객목록"));
    GuardPersonalData(m_wndCustomerList, QStringLiteral("고객 목록"));
}

void CViewCustomer::AddCustomerListColumns()
{
    m_wndCustomerList->AddColumns(CustomerList().GridColumns());
}

void CViewCustomer::OnInitialUpdate()
{
    // Columns first, then rows: the load fills the columns set up here, and the constructor adds
    // none.
    AddCustomerListColumns();
    m_wndCustomerList->Populate();
    LoadCustomerList();
}

void CViewCustomer::LoadCustomerList()
{
    if (!MayRead())
        return;
    ReadIntoGrid(*m_wndCustomerList, ProcedureCall(QStringLiteral("bp_SelectCustomer")),
                 CustomerList(), CustomerList().Records(MakeCustomerRecord));
}

bool CViewCustomer::OnCommand(int nId)
{
    switch (nId) {
    case ID_CUSTOMER_SEARCH:
        LoadCustomerList();
        return true;
    case ID_CUSTOMER_POINTS:
    case ID_CUSTOMER_CALLS:
    case ID_CUSTOMER_CHANGES:
        // The id is passed on because the three commands share the check for a selected customer
        // and differ only in the dialog.
        OnCustomerHistory(nId);
        return true;
    case ID_CUSTOMER_SEARCH_EDIT:
        // Enter in the search edit: the list already follows the typing.
        return true;
    default:
        return false;
    }
}

void CViewCustomer::OnEditChange(int nId)
{
    // Changes in other edits are ignored here.
    if (nId == ID_CUSTOMER_SEARCH_EDIT)
        ApplySearchText();
}

void CViewCustomer::ApplySearchText()
{
    const QString& text = Ribbon().strCustomerSearch;
    if (text == kSearchPrompt)
        return;
    m_wndCustomerList->SetFilterText(text);
    m_wndCustomerList->Populate();
}

void CViewCustomer::OnCustomerHistory(int nId)
{
    // The record belongs to the grid, and LoadCustomerList replaces the grid's rows. Nothing may
    // use this pointer after that call.
    auto* customer = m_wndCustomerList->GetFirstSelected<CRecordCustomerInfo>();
    if (!customer) {
        ShowMessageBox(QStringLiteral("선택된 고객이 없습니다."), QString(), MsgButtons::Ok,
                       MsgIcon::None, this);
        return;
    }
    if (nId == ID_CUSTOMER_POINTS) {
        CDlgCustomerCashList history(this);
        // The dialog has to know its customer before exec, which returns only when it is closed.
        history.m_nCustomerCode = customer->m_nCustomerCode;
        history.m_strCustomerName = customer->m_strCustomerName;
        history.exec();
        // A credit changed the customer's points: the list is read again,
        // the customer's row still selected (the grid keeps the place).
        if (history.m_bCharged)
            LoadCustomerList();
    } else if (nId == ID_CUSTOMER_CALLS) {
        CDlgCustomerCallList history(this);
        history.m_nCustomerCode = customer->m_nCustomerCode;
        history.m_strCustomerName = customer->m_strCustomerName;
        history.exec();
    } else {
        // Only ID_CUSTOMER_CHANGES is left here, as OnCommand sends three ids. The dialog serves
        // other subjects too, hence the explicit Customer.
        CDlgChangeHistory history(CDlgChangeHistory::Subject::Customer, this);
        history.m_nCode = customer->m_nCustomerCode;
        history.m_strName = customer->m_strCustomerName;
        history.exec();
    }
}

void CViewCustomer::resizeEvent(QResizeEvent* event)
{
    CFormViewBase::resizeEvent(event);
    // The list is the view's only control and takes the whole area, with no margin.
    m_wndCustomerList->setGeometry(0, 0, event->size().width(), event->size().height());
}
