#include "dialogs/DlgChangeHistory.h"

#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "calls/RightGuard.h"
#include "db/DatabaseSession.h"
#include "widgets/ReportGrid.h"

#include <QPushButton>

namespace {

// A function rather than a constant, because the name label depends on whose history is shown.
DialogTemplate HistoryTemplate(const QString& nameLabel)
{
    return {CDlgChangeHistory::IDD,
            QStringLiteral("변경 이력"),
            480,
            366,
            {
                {-1, ControlKind::Static, nameLabel, 7, 9, 23, 8},
                {CDlgChangeHistory::IDC_NAME, ControlKind::Edit, QString(), 38, 7, 103, 14,
                 StyleReadOnly},
                {CDlgChangeHistory::IDC_MORE, ControlKind::PushButton, QStringLiteral("더 보기"),
                 315, 7, 50, 14},
                {CDlgChangeHistory::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"),
                 369, 7, 50, 14},
                {CDlgChangeHistory::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 423,
                 7, 50, 14},
                {CDlgChangeHistory::IDC_HISTORY_LIST, ControlKind::Custom,
                 QStringLiteral("ShopReport"), 7, 23, 466, 336},
            }};
}

} // namespace

// The label is picked from the parameter, not from m_subject: the base class is built first, while
// the member still has no value.
CDlgChangeHistory::CDlgChangeHistory(Subject subject, QWidget* parent)
    : CDialogBase(HistoryTemplate(subject == Subject::Shop ? QStringLiteral("업체명")
                                                           : QStringLiteral("고객명")),
                  parent, &MakeReportGrid),
      m_wndHistoryList(GetDlgItem<CReportGrid>(IDC_HISTORY_LIST)), m_subject(subject)
{
    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CDlgChangeHistory::LoadHistory);
    connect(GetDlgItem<QPushButton>(IDC_MORE), &QPushButton::clicked, this,
            &CDlgChangeHistory::LoadMore);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgChangeHistory::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_NAME, m_strName);
}

void CDlgChangeHistory::OnInitDialog()
{
    UpdateData(false);
    m_wndHistoryList->AddColumns(HistoryList().GridColumns());
    m_wndHistoryList->SetExportName(QStringLiteral("변경 이력 %1").arg(m_strName));
    m_wndHistoryList->Populate();
    GuardPersonalData(
        m_wndHistoryList,
        QStringLiteral("%1 %2 변경 이력")
            .arg(m_subject == Subject::Shop ? QStringLiteral("업체") : QStringLiteral("고객"))
            .arg(m_nCode));
    LoadHistory();
}

void CDlgChangeHistory::LoadHistory()
{
    ReadHistory(m_nCount);
}

void CDlgChangeHistory::LoadMore()
{
    ReadHistory(m_nCount + kPageSize);
}

const CListTable<ChangeHistoryRow>& CDlgChangeHistory::HistoryList() const
{
    return m_subject == Subject::Shop ? ShopChangeHistoryList() : CustomerChangeHistoryList();
}

void CDlgChangeHistory::ReadHistory(int nCount)
{
    // A shop's history takes the right to edit shops, a customer's the
    // right to customers' data.
    if (!CoverUnlessRight(m_wndHistoryList, m_subject == Subject::Shop ? OperatorRight::Shops
                                                                       : OperatorRight::Customers))
        return;
    const CListTable<ChangeHistoryRow>& list = HistoryList();
    ReadIntoGrid(
        *m_wndHistoryList, ProcedureCall(list.Procedure(), {m_nCode, nCount}), list,
        list.Records(MakeChangeHistoryRecord),
        [this, nCount](bool read, int olderRemain) {
            // Ended before it was read: the grid still shows the changes it did.
            if (!read)
                return;
            m_nCount = nCount;
            GetDlgItem<QPushButton>(IDC_MORE)->setEnabled(olderRemain == 1);
        },
        ReturnValue::Read);
}
