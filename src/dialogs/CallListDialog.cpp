#include "dialogs/CallListDialog.h"

#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "calls/RightGuard.h"
#include "db/DatabaseSession.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QPushButton>

CCallListDialog::CCallListDialog(const DialogTemplate& dialogTemplate,
                                 const CListTable<CallRow>& list, QWidget* parent)
    : CDialogBase(dialogTemplate, parent, &MakeReportGrid),
      m_wndCallList(GetDlgItem<CReportGrid>(IDC_CALL_LIST)), m_list(list)
{
    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CCallListDialog::LoadCallList);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
}

void CCallListDialog::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_NAME, ListName());
}

void CCallListDialog::OnInitDialog()
{
    UpdateData(false);
    m_wndCallList->AddColumns(m_list.GridColumns());
    m_wndCallList->Populate();
    GuardPersonalData(m_wndCallList, ExportedList());
    LoadCallList();
}

void CCallListDialog::LoadCallList()
{
    if (!CoverUnlessRight(m_wndCallList, OperatorRight::Customers))
        return;
    ReadIntoGrid(*m_wndCallList, ProcedureCall(m_list.Procedure(), {ListCode()}), m_list,
                 m_list.Records(MakeCallRecord));
}
