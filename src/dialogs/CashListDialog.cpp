#include "dialogs/CashListDialog.h"

#include "calls/CallFailure.h"
#include "calls/GridRead.h"
#include "calls/RightGuard.h"
#include "core/Formatting.h"
#include "core/Timestamps.h"
#include "core/records/RecordCashList.h"
#include "db/DatabaseSession.h"
#include "dialogs/DlgCorrectMovement.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"
#include "widgets/ReportGrid.h"
#include "widgets/TextLimit.h"
#include "widgets/WaitCursor.h"

#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

// Controls with id -1 are labels and frames that no code here looks up. Only the amount edit's top
// comes from the caller; every other position is fixed, so moving one moves it in each form built
// from this template.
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

CCashListDialog::CCashListDialog(const DialogTemplate& dialogTemplate,
                                 const CListTable<CashMovementRow>& list, QString chargeProcedure,
                                 QString correctProcedure, QWidget* parent)
    : CDialogBase(dialogTemplate, parent, &MakeReportGrid),
      m_wndCashList(GetDlgItem<CReportGrid>(IDC_CASH_LIST)), m_list(list),
      m_strChargeProcedure(std::move(chargeProcedure)),
      m_strCorrectProcedure(std::move(correctProcedure))
{
    connect(m_wndCashList, &CReportGrid::RowMenuRequested, this, &CCashListDialog::OnRowMenu);
    connect(GetDlgItem<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            &CCashListDialog::LoadCashList);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_CHARGE), this, &CCashListDialog::OnCharge);
    RequireRight(GetDlgItem<QPushButton>(IDC_CHARGE), OperatorRight::Money);
    GetDlgItem<QPlainTextEdit>(IDC_MEMO)->installEventFilter(this);
    LimitLength(GetDlgItem<QWidget>(IDC_MEMO), 500);
}

// Serves both directions: controls to members with UpdateData(true), members to controls with
// UpdateData(false). The amount is the field that can be refused, which OnCharge() learns from
// UpdateData()'s result.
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
    m_wndCashList->AddColumns(m_list.GridColumns());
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

    // The rows come newest first, a correction before the movement it
    // corrects: that one names its correction's time.
    auto correctedAt = std::make_shared<QHash<int, QDateTime>>();
    ReadIntoGrid(
        *m_wndCashList, ProcedureCall(m_list.Procedure(), {ListCode()}), m_list,
        m_list.Records([correctedAt](const CashMovementRow& row) {
            const QDateTime when = TimestampToDateTime(row.tsMoved);
            CashMovementLink link;
            link.nMovementCode = row.nMovementCode;
            link.nCorrects = row.nCorrects;
            link.bCorrected = row.nCorrected != 0;
            if (link.nCorrects != 0)
                correctedAt->insert(link.nCorrects, when);
            link.dtCorrectedAt = correctedAt->value(link.nMovementCode);
            return std::make_unique<CRecordCashList>(when, row.nAmount, row.nBalance,
                                                     row.strMemo.toString(), link);
        }),
        [this](bool read, int balance) {
            // A cancelled read leaves the list and balance it showed; a
            // failed one shows 0.
            if (!read)
                return;
            m_strBalance = FormatThousands(balance);
            // Only the read-only fields are shown again: the amount and memo
            // keep what the operator typed, even when the amount was not
            // accepted above.
            CDataExchange dx(this, false);
            dx.Text(IDC_NAME, ListName());
            dx.Text(IDC_BALANCE, m_strBalance);
        },
        ReturnValue::Read);
}

void CCashListDialog::OnCharge()
{
    // A refused amount ends the press here, so a credit is never sent with the value m_nAmount
    // held before.
    if (!UpdateData(true))
        return;
    int result = 0;
    {
        // The inner block ends the wait cursor before the list is read again or a failure box
        // opens.
        const CWaitCursor wait;
        result = ExecuteProcedureReturn(
            ProcedureCall(m_strChargeProcedure, {ListCode(), m_nAmount, m_strMemo}));
    }
    if (result > 0) {
        // Set before the list is read again, so the opener still learns of the credit when that
        // read is cancelled. It is not reset here: one successful credit marks the dialog until it
        // closes.
        m_bCharged = true;
        LoadCashList();
    } else {
        // The controls are left alone, so the amount and memo can be corrected or sent again.
        ShowCallFailure(QStringLiteral("등록 중 오류발생"), this);
    }
}

void CCashListDialog::OnRowMenu(QMenu* menu, CReportRecord* record)
{
    const auto* movement = dynamic_cast<const CRecordCashList*>(record);
    if (!movement)
        return;
    QAction* correct = menu->addAction(QStringLiteral("정정"));
    menu->setToolTipsVisible(true);
    if (!OperatorHasRight(OperatorRight::Money))
        correct->setToolTip(NoRightText(OperatorRight::Money));
    else if (movement->IsCorrected())
        correct->setToolTip(CorrectionResultText(-1));
    else if (movement->IsCorrection())
        correct->setToolTip(CorrectionResultText(-3));
    correct->setEnabled(OperatorHasRight(OperatorRight::Money) && movement->IsCorrectable());
    // Runs once the menu has closed, with the row's values: the record
    // itself goes when the list is read again.
    connect(
        correct, &QAction::triggered, this,
        [this, when = movement->m_dtWhen, amount = movement->m_nAmount, link = movement->m_link] {
            OnCorrect(CRecordCashList(when, amount, 0, QString(), link));
        },
        Qt::QueuedConnection);
}

QString CCashListDialog::CorrectionResultText(int result)
{
    switch (result) {
    case -1:
        return QStringLiteral("이미 정정된 내역입니다.");
    case -2:
        return QStringLiteral("정정 사유를 입력하십시오.");
    case -3:
        return QStringLiteral("정정 내역은 다시 정정할 수 없습니다.");
    default:
        return result > 0 ? QStringLiteral("정정되었습니다.")
                          : QStringLiteral("정정하지 못했습니다. 내역이 없거나 정정하면 잔액이 "
                                           "허용 범위를 벗어납니다.");
    }
}

void CCashListDialog::OnCorrect(const CRecordCashList& movement)
{
    if (!movement.IsCorrectable())
        return;
    CDlgCorrectMovement ask(this);
    ask.m_dtWhen = movement.m_dtWhen;
    ask.m_nAmount = movement.m_nAmount;
    if (ask.exec() != QDialog::Accepted)
        return;
    int result = 0;
    {
        const CWaitCursor wait;
        result = ExecuteProcedureReturn(
            ProcedureCall(m_strCorrectProcedure, {movement.m_link.nMovementCode, ask.m_strReason}));
    }
    if (result > 0) {
        m_bCharged = true;
        ShowMessageBox(CorrectionResultText(result), QString(), MsgButtons::Ok, MsgIcon::None,
                       this);
    } else if (result < 0) {
        ShowMessageBox(CorrectionResultText(result), QString(), MsgButtons::Ok,
                       MsgIcon::Exclamation, this);
    } else {
        ShowCallFailure(CorrectionResultText(0), this, MsgIcon::Exclamation);
    }
    // Whatever the answer, the list and balance as they are now (another
    // console may have corrected it meanwhile), at the operator's place.
    LoadCashList();
}

bool CCashListDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the memo is the dialog's, not a new line: it runs the default
    // button ("조회"), as in every other field.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // click() runs LoadCashList() before it returns. Returning true then ends the key
            // press, so the edit does not insert a line as well.
            GetDlgItem<QPushButton>(IDC_SEARCH)->click();
            return true;
        }
    }
    return CDialogBase::eventFilter(watched, event);
}
