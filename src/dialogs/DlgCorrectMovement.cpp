#include "dialogs/DlgCorrectMovement.h"

#include "core/Formatting.h"
#include "widgets/TextLimit.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned kLabel = StyleAlignRight | StyleVCenter;

const DialogTemplate kTemplate{
    CDlgCorrectMovement::IDD,
    QStringLiteral("내역 정정"),
    250,
    82,
    {
        {-1, ControlKind::Static, QStringLiteral("정정할 내역"), 7, 7, 50, 14, kLabel},
        {CDlgCorrectMovement::IDC_MOVEMENT, ControlKind::Static, QString(), 61, 7, 182, 14,
         StyleVCenter},
        {-1, ControlKind::Static, QStringLiteral("정정 금액"), 7, 23, 50, 14, kLabel},
        {CDlgCorrectMovement::IDC_CORRECTION, ControlKind::Static, QString(), 61, 23, 182, 14,
         StyleVCenter},
        {-1, ControlKind::Static, QStringLiteral("정정 사유"), 7, 39, 50, 14, kLabel},
        {CDlgCorrectMovement::IDC_REASON, ControlKind::Edit, QString(), 61, 39, 182, 14},
        {CDlgCorrectMovement::IDC_CORRECT, ControlKind::DefPushButton, QStringLiteral("정정"), 139,
         59, 50, 16},
        {CDlgCorrectMovement::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 193, 59,
         50, 16},
    }};

} // namespace

CDlgCorrectMovement::CDlgCorrectMovement(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    // The length the correction procedures take.
    LimitLength(GetDlgItem<QWidget>(IDC_REASON), 500);
    connect(GetDlgItem<QPushButton>(IDC_CORRECT), &QPushButton::clicked, this,
            &CDlgCorrectMovement::OnCorrect);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgCorrectMovement::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_REASON, m_strReason);
    dx.Required(IDC_REASON, m_strReason, QStringLiteral("정정 사유"));
}

void CDlgCorrectMovement::OnInitDialog()
{
    UpdateData(false);
    GetDlgItem<QLabel>(IDC_MOVEMENT)
        ->setText(QStringLiteral("%1  %2").arg(
            m_dtWhen.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), FormatThousands(m_nAmount)));
    GetDlgItem<QLabel>(IDC_CORRECTION)
        ->setText(QStringLiteral("%1 (잔액에 더해집니다)").arg(FormatThousands(-m_nAmount)));
    GetDlgItem<QWidget>(IDC_REASON)->setFocus();
}

void CDlgCorrectMovement::OnCorrect()
{
    if (UpdateData(true))
        accept();
}
