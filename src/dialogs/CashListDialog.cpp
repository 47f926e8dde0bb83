#include "dialogs/CashListDialog.h"

#include "calls/CallFailure.h"
#include "calls/GridRead.h"
#include "calls/RightGuard.h"
#include "core/Formatting.h"
#include "core/Timestamps.h"
#include "core/records/RecordCashList.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"
#include "widgets/TextLimit.h"
#include "widgets/WaitCursor.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

DialogTemplate CCashListDialog::CashListTemplate(int id, const QString& caption,
                                                 const QString& nameLabel,
                                                 const QString& balanceLabel,
                                                 const QString& chargeGroup, int amountTop)
{
    return {
        id,
        caption,
        322,
        387,
        {
            {-1, ControlKind::GroupBox, QStringLiteral("조회"), 1, 0, 318, 41},
            {-1, ControlKind::Static, nameLabel, 7, 9, 23, 8},
            {IDC_NAME, ControlKind::Edit, QString(), 60, 7, 103, 14, StyleReadOnly},
            {-1, ControlKind::Static, balanceLabel, 7, 26, 40, 8},
            {IDC_BALANCE, ControlKind::Edit, QString(), 60, 22, 103, 14, StyleReadOnly},
            {IDC_SEARCH, ControlKind::DefPushButton, QStringLiteral("조회"), 207, 7, 50, 29},
            {IDC_CLOSE, ControlKind::PushButton, QStringLiteral("닫기"), 265, 7, 50, 29},
            {-1, ControlKind::GroupBox, chargeGroup, 1, 42, 318, 50},
            {-1, ControlKind::Static, QStringLiteral("충전금액"), 9, 53, 30, 8},
            {IDC_AMOUNT, ControlKind::Edit, QString(), 47, amountTop, 79, 14, StyleNumber},
            {IDC_CHARGE, ControlKind::PushButton, QStringLiteral("충전"), 265, 49, 50, 14},
            {-1, ControlKind::Static, QStringLiteral("메모"), 17, 74, 16, 8},
            {IDC_MEMO, ControlKind::Edit, QString(), 47, 66, 268, 22, StyleMultiLine},
            {IDC_CASH_LIST, ControlKind::Custom, QStringLiteral("ShopReport"), 7, 100, 308, 280},
        }};
}

CCashListDialog::CCashListDialog(const DialogTemplate& dialogTemplate, QString listProcedure,
                                 QString chargeProcedure, QString amountCaption, QWidget* parent)
    : CDialogBase(dialogTemplate, parent, &MakeReportGrid),
      m_wndCashList(GetDlgItem<CReportGrid>(IDC_CASH_LIST)),
      m_strListProcedure(std::move(listProcedure)),
      m_strChargeProcedure(std::move(chargeProcedure)), m_strAmountCaption(std::move(amountCaption))
{
    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CCashListDialog::LoadCashList);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_CHARGE), this, &CCashListDialog::OnCharge);
    RequireRight(GetDlgItem<QPushButton>(IDC_CHARGE), OperatorRight::Money);
    GetDlgItem<QPlainTextEdit>(IDC_MEMO)->installEventFilter(this);
    LimitLength(GetDlgItem<QWidget>(IDC_MEMO), 500);
}

void CCashListDialog::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_NAME, ListName());
    dx.Text(IDC_BALANCE, m_strBalance);
    dx.Int(IDC_AMOUNT, m_nAmount);
    dx.Text(IDC_MEMO, m_strMemo);
}

void CCashListDialog::OnInitDialog()
{
    UpdateData(false);
    const QString captions[] = {QStringLiteral("일시"), m_strAmountCaption, QStringLiteral("잔액"),
                                QStringLiteral("메모")};
    const int widths[] = {120, 80, 80, 100};
    for (int column = 0; column < 4; ++column)
        m_wndCashList->AddColumn(column, captions[column], widths[column]);
    m_wndCashList->Populate();
    LoadCashList();
}

void CCashListDialog::LoadCashList()
{
    if (m_readRight && !CoverUnlessRight(m_wndCashList, *m_readRight))
        return;
    // An amount that is not a whole number is pointed out; the list is read
    // all the same, since it does not depend on it.
    UpdateData(true);

    int balance = 0; // what a failed read shows
    const bool read = ReadIntoGrid(
        *m_wndCashList, ProcedureCall(m_strListProcedure, {ListCode()}),
        {ColumnType::Long, ColumnType::Long, ColumnType::Text, ColumnType::Timestamp},
        [](const CStatement& statement) {
            return std::make_unique<CRecordCashList>(TimestampToDateTime(statement.Timestamp(4)),
                                                     statement.Long(1), statement.Long(2),
                                                     statement.Text(3));
        },
        &balance);
    // A cancelled read leaves the list and balance it showed.
    if (!read)
        return;
    m_strBalance = FormatThousands(balance);

    // Only the read-only fields are shown again: the amount and memo keep
    // what the operator typed, even when the amount was not accepted above.
    CDataExchange dx(this, false);
    dx.Text(IDC_NAME, ListName());
    dx.Text(IDC_BALANCE, m_strBalance);
}

void CCashListDialog::OnCharge()
{
    if (!UpdateData(true))
        return;
    int result = 0;
    {
        const CWaitCursor wait;
        result = ExecuteProcedureReturn(
            ProcedureCall(m_strChargeProcedure, {ListCode(), m_nAmount, m_strMemo}));
    }
    if (result > 0) {
        m_bCharged = true;
        LoadCashList();
    } else {
        ShowCallFailure(QStringLiteral("등록 중 오류발생"), this);
    }
}

bool CCashListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the memo is the dialog's, not a new line: it runs the default
    // button ("조회"), as in every other field.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            GetDlgItem<QPushButton>(IDC_SEARCH)->click();
            return true;
        }
    }
    return CDialogBase::eventFilter(watched, event);
}
