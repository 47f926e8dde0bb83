#include "dialogs/DlgAccessLog.h"

#include "calls/GridRead.h"
#include "calls/PersonalDataExport.h"
#include "calls/RightGuard.h"
#include "core/lists/AccessLogList.h"
#include "core/records/RecordAccessLog.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgAccessLog::IDD,
    QStringLiteral("접속 기록"),
    560,
    366,
    {
        {CDlgAccessLog::IDC_PERIOD, ControlKind::CheckBox, QStringLiteral("기간"), 7, 9, 30, 10},
        {CDlgAccessLog::IDC_FROM, ControlKind::DatePicker, QString(), 38, 7, 62, 14},
        {-1, ControlKind::Static, QStringLiteral("~"), 103, 10, 8, 8},
        {CDlgAccessLog::IDC_TO, ControlKind::DatePicker, QString(), 112, 7, 62, 14},
        {-1, ControlKind::Static, QStringLiteral("작업자"), 184, 10, 24, 8},
        {CDlgAccessLog::IDC_OPERATOR, ControlKind::Edit, QString(), 210, 7, 70, 14, StyleBorder},
        {-1, ControlKind::Static, QStringLiteral("작업"), 290, 10, 18, 8},
        {CDlgAccessLog::IDC_TASK, ControlKind::ComboBox, QString(), 310, 7, 66, 100},
        {CDlgAccessLog::IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 395, 7, 50,
         14},
        {CDlgAccessLog::IDC_MORE, ControlKind::PushButton, QStringLiteral("더 보기"), 449, 7, 50,
         14},
        {CDlgAccessLog::IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 503, 7, 50, 14},
        {CDlgAccessLog::IDC_ACCESS_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 27,
         546, 332},
    }};

// An operator's identifier as the database keeps it.
constexpr int kMaxOperatorLength = 50;

} // namespace

QStringList CDlgAccessLog::Tasks()
{
    return {QStringLiteral("조회"),   QStringLiteral("입력"),     QStringLiteral("변경"),
            QStringLiteral("삭제"),   QStringLiteral("다운로드"), QStringLiteral("출력"),
            QStringLiteral("로그인"), QStringLiteral("로그아웃"), QStringLiteral("로그인 실패"),
            QStringLiteral("잠금")};
}

CDlgAccessLog::CDlgAccessLog(QWidget* parent)
    : CDialogBase(kTemplate, parent, &MakeReportGrid),
      m_wndAccessList(GetDlgItem<CReportGrid>(IDC_ACCESS_LIST))
{
    auto* task = GetDlgItem<QComboBox>(IDC_TASK);
    task->addItem(QStringLiteral("전체"));
    task->addItems(Tasks());
    task->setAccessibleName(QStringLiteral("작업"));
    GetDlgItem<QLineEdit>(IDC_OPERATOR)->setMaxLength(kMaxOperatorLength);
    GetDlgItem<QLineEdit>(IDC_OPERATOR)->setPlaceholderText(QStringLiteral("전체"));

    // The period counts only when asked for; this month by default.
    auto* period = GetDlgItem<QCheckBox>(IDC_PERIOD);
    auto* from = GetDlgItem<QDateTimeEdit>(IDC_FROM);
    auto* to = GetDlgItem<QDateTimeEdit>(IDC_TO);
    const QDate today = QDate::currentDate();
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(today);
    from->setAccessibleName(QStringLiteral("기간 시작일"));
    to->setAccessibleName(QStringLiteral("기간 종료일"));
    for (QDateTimeEdit* edit : {from, to}) {
        edit->setEnabled(false);
        connect(period, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    }

    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CDlgAccessLog::LoadAccessLog);
    connect(GetDlgItem<QPushButton>(IDC_MORE), &QPushButton::clicked, this,
            &CDlgAccessLog::LoadMore);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
    RequireRight(GetDlgItem<QPushButton>(IDC_SEARCH), OperatorRight::Audit);
}

void CDlgAccessLog::OnInitDialog()
{
    m_wndAccessList->AddColumns(AccessLogList().GridColumns());
    m_wndAccessList->SetExportName(QStringLiteral("접속 기록"));
    m_wndAccessList->Populate();
    GuardPersonalData(m_wndAccessList, QStringLiteral("접속 기록"));
    GetDlgItem<QPushButton>(IDC_MORE)->setEnabled(false);
    LoadAccessLog();
}

bool CDlgAccessLog::LoadAccessLog()
{
    Condition condition;
    if (GetDlgItem<QCheckBox>(IDC_PERIOD)->isChecked()) {
        const QDate from = GetDlgItem<QDateTimeEdit>(IDC_FROM)->date();
        const QDate to = GetDlgItem<QDateTimeEdit>(IDC_TO)->date();
        if (from > to) {
            ShowMessageBox(QStringLiteral("기간의 시작일이 종료일보다 늦습니다."), QString(),
                           MsgButtons::Ok, MsgIcon::Exclamation, this);
            GetDlgItem<QDateTimeEdit>(IDC_FROM)->setFocus();
            return false;
        }
        condition.strFrom = from.toString(QStringLiteral("yyyy-MM-dd"));
        condition.strTo = to.toString(QStringLiteral("yyyy-MM-dd"));
    }
    condition.strOperator = GetDlgItem<QLineEdit>(IDC_OPERATOR)->text().trimmed();
    const auto* task = GetDlgItem<QComboBox>(IDC_TASK);
    if (task->currentIndex() > 0)
        condition.strTask = task->currentText();
    return ReadPage(condition, 0);
}

bool CDlgAccessLog::LoadMore()
{
    const int count = m_wndAccessList->GetRecordCount();
    const auto* oldest =
        count > 0 ? dynamic_cast<CRecordAccessLog*>(m_wndAccessList->GetRecord(count - 1))
                  : nullptr;
    return oldest && ReadPage(m_condition, oldest->m_nAccessCode);
}

bool CDlgAccessLog::ReadPage(const Condition& condition, qint64 nBefore)
{
    if (!CoverUnlessRight(m_wndAccessList, OperatorRight::Audit))
        return false;
    // Codes are passed as integers, the procedure's parameter being a
    // bigint: the records have far to go before 2^31.
    const ProcedureCall call(QStringLiteral("bp_SelectAccessLog"),
                             {condition.strFrom, condition.strTo, condition.strOperator,
                              condition.strTask, int(nBefore), kPageSize});
    const CListColumns& columns = AccessLogList();
    const RowMaker maker = AccessLogList().Records(MakeAccessLogRecord);
    const GridReadDone shown = [this, condition](bool read, int olderRemain) {
        if (!read)
            return;
        m_condition = condition;
        GetDlgItem<QPushButton>(IDC_MORE)->setEnabled(olderRemain == 1);
    };
    if (nBefore > 0)
        ReadMoreIntoGrid(*m_wndAccessList, call, columns, maker, shown, ReturnValue::Read);
    else
        ReadIntoGrid(*m_wndAccessList, call, columns, maker, shown, ReturnValue::Read);
    return true;
}
