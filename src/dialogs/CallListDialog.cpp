#include "dialogs/CallListDialog.h"

#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "calls/RightGuard.h"
#include "core/Timestamps.h"
#include "core/records/RecordCallList.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "widgets/ReportGrid.h"
#include "widgets/WaitCursor.h"

#include <QPushButton>

CCallListDialog::CCallListDialog(const DialogTemplate& dialogTemplate, QString procedure,
                                 QString nameCaption, QWidget* parent)
    : CDialogBase(dialogTemplate, parent, &MakeReportGrid),
      m_wndCallList(GetDlgItem<CReportGrid>(IDC_CALL_LIST)), m_strProcedure(std::move(procedure)),
      m_strNameCaption(std::move(nameCaption))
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
    const QString captions[] = {QStringLiteral("일시"), m_strNameCaption,
                                QStringLiteral("고객전화"), QStringLiteral("업체전화")};
    const int widths[] = {120, 100, 100, 100};
    for (int column = 0; column < 4; ++column)
        m_wndCallList->AddColumn(column, captions[column], widths[column]);
    m_wndCallList->Populate();
    GuardPersonalData(m_wndCallList, ExportedList());
    LoadCallList();
}

void CCallListDialog::LoadCallList()
{
    if (!CoverUnlessRight(m_wndCallList, OperatorRight::Customers))
        return;
    ReadIntoGrid(*m_wndCallList, ProcedureCall(m_strProcedure, {ListCode()}),
                 {ColumnType::Long, ColumnType::Text, ColumnType::Text, ColumnType::Text,
                  ColumnType::Timestamp},
                 [](const CStatement& statement) {
                     return std::make_unique<CRecordCallList>(
                         statement.Long(1), TimestampToDateTime(statement.Timestamp(5)),
                         statement.Text(2), statement.Text(3), statement.Text(4));
                 });
}
