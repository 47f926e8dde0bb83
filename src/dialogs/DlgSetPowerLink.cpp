#include "dialogs/DlgSetPowerLink.h"
#include "core/Timestamps.h"

#include "calls/CallFailure.h"
#include "calls/RightGuard.h"
#include "db/DatabaseSession.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"

#include <QDateTimeEdit>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgSetPowerLink::IDD,
    QStringLiteral("파워링크 설정"),
    177,
    121,
    {
        {-1, ControlKind::Static, QStringLiteral("상호"), 7, 7, 49, 14,
         StyleAlignRight | StyleVCenter},
        {CDlgSetPowerLink::IDC_SHOP_NAME, ControlKind::Edit, QString(), 59, 7, 111, 14,
         StyleReadOnly},
        {-1, ControlKind::Static, QStringLiteral("시작일"), 7, 23, 49, 14,
         StyleAlignRight | StyleVCenter},
        {CDlgSetPowerLink::IDC_START, ControlKind::DatePicker, QString(), 59, 23, 111, 15},
        {-1, ControlKind::Static, QStringLiteral("종료일"), 7, 40, 49, 14,
         StyleAlignRight | StyleVCenter},
        {CDlgSetPowerLink::IDC_END, ControlKind::DatePicker, QString(), 59, 40, 111, 15},
        {CDlgSetPowerLink::IDC_ADVERTISE, ControlKind::CheckBox,
         QStringLiteral("파워링크 광고여부"), 59, 59, 111, 15},
        {-1, ControlKind::Static, QStringLiteral("광고번호"), 7, 78, 49, 14,
         StyleAlignRight | StyleVCenter},
        {CDlgSetPowerLink::IDC_AD_ORDER, ControlKind::Edit, QString(), 60, 78, 32, 14,
         StyleNumber | StyleAlignRight},
        {CDlgSetPowerLink::IDC_SAVE, ControlKind::DefPushButton, QStringLiteral("저장"), 66, 97, 50,
         17},
        {CDlgSetPowerLink::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 120, 97, 50,
         17},
    }};

// The period goes to the procedure as text. Case matters: MM is the month and mm the minutes, and
// HH counts 24 hours, so seven past nine in the evening is 21:07:00.
const QString kTextFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

CDlgSetPowerLink::CDlgSetPowerLink(QWidget* parent)
    : CEditorDialog(kTemplate, parent), m_dtStart(CurrentTimeToTheSecond()), m_dtEnd(m_dtStart)
{
    auto* save = GetDlgItem<QPushButton>(IDC_SAVE);
    ConnectOnePress(save, this, &CDlgSetPowerLink::OnSave);
    RequireRight(save, OperatorRight::Shops);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgSetPowerLink::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_SHOP_NAME, m_strShopName);
    dx.Check(IDC_ADVERTISE, m_nAdvertise);
    dx.DateTime(IDC_START, m_dtStart);
    dx.DateTime(IDC_END, m_dtEnd);
    dx.Int(IDC_AD_ORDER, m_nAdOrder);
}

void CDlgSetPowerLink::OnSave()
{
    if (!UpdateData(true))
        return;
    // The values are matched by position. Power link code 0 creates a new one. The shop's name is
    // not sent, only its code.
    const int result = ExecuteProcedureReturn(
        ProcedureCall(QStringLiteral("bp_SavePowerLink"),
                      {m_nPowerLinkCode, m_nShopCode, m_dtStart.toString(kTextFormat),
                       m_dtEnd.toString(kTextFormat), m_nAdvertise, m_nAdOrder}));
    if (result <= 0) {
        // The operator's input stays for another try.
        ShowCallFailure(QStringLiteral("저장 중 오류가 발생했습니다."), this, MsgIcon::Exclamation);
        return;
    }
    // Shown before accept(), while the dialog that owns the message is still open.
    ShowMessageBox(QStringLiteral("저장되었습니다."), QString(), MsgButtons::Ok, MsgIcon::None,
                   this);
    accept();
}
