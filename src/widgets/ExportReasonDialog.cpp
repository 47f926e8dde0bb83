#include "widgets/ExportReasonDialog.h"

#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CExportReasonDialog::IDD,
    QStringLiteral("내보내기 사유"),
    240,
    86,
    {
        {CExportReasonDialog::IDC_WHAT, ControlKind::Static, QString(), 7, 7, 226, 16},
        {-1, ControlKind::Static, QStringLiteral("사유"), 7, 29, 30, 8},
        {CExportReasonDialog::IDC_REASON, ControlKind::ComboBox, QString(), 40, 27, 193, 60},
        {-1, ControlKind::Static, QStringLiteral("상세 내용"), 7, 47, 30, 8},
        {CExportReasonDialog::IDC_DETAIL, ControlKind::Edit, QString(), 40, 45, 193, 14,
         StyleBorder},
        {CExportReasonDialog::IDOK, ControlKind::DefPushButton, QStringLiteral("확인"), 129, 65, 50,
         14},
        {CExportReasonDialog::IDCANCEL, ControlKind::PushButton, QStringLiteral("취소"), 183, 65,
         50, 14},
    }};

// The database keeps a reason of up to 500 characters.
constexpr int kMaxReasonLength = 400;

} // namespace

QStringList CExportReasonDialog::CommonReasons()
{
    return {QStringLiteral("고객 문의 응대"), QStringLiteral("이벤트·안내 발송"),
            QStringLiteral("업무 보고"), QStringLiteral("기타")};
}

CExportReasonDialog::CExportReasonDialog(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    auto* reason = GetDlgItem<QComboBox>(IDC_REASON);
    reason->addItems(CommonReasons());
    // No reason is chosen for the operator: an Enter alone is no reason.
    reason->setPlaceholderText(QStringLiteral("사유를 선택하십시오"));
    reason->setCurrentIndex(-1);
    GetDlgItem<QLineEdit>(IDC_DETAIL)->setMaxLength(kMaxReasonLength);
    GetDlgItem<QLabel>(IDC_WHAT)->setWordWrap(true);
    connect(GetDlgItem<QPushButton>(IDOK), &QPushButton::clicked, this,
            &CExportReasonDialog::accept);
    connect(GetDlgItem<QPushButton>(IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

void CExportReasonDialog::OnInitDialog()
{
    GetDlgItem<QLabel>(IDC_WHAT)->setText(m_strWhat);
    GetDlgItem<QComboBox>(IDC_REASON)->setFocus();
}

void CExportReasonDialog::accept()
{
    auto* reason = GetDlgItem<QComboBox>(IDC_REASON);
    auto* detail = GetDlgItem<QLineEdit>(IDC_DETAIL);
    const QString choice = reason->currentIndex() >= 0 ? reason->currentText() : QString();
    const QString words = detail->text().simplified();
    if (choice.isEmpty()) {
        ShowMessageBox(QStringLiteral("내보내기 사유를 선택하십시오."), QString(), MsgButtons::Ok,
                       MsgIcon::Exclamation, this);
        reason->setFocus();
        return;
    }
    const bool other = reason->currentIndex() == CommonReasons().size() - 1;
    if (other && words.isEmpty()) {
        ShowMessageBox(QStringLiteral("기타 사유의 상세 내용을 입력하십시오."), QString(),
                       MsgButtons::Ok, MsgIcon::Exclamation, this);
        detail->setFocus();
        return;
    }
    m_strReason = words.isEmpty() ? choice : QStringLiteral("%1: %2").arg(choice, words);
    CDialogBase::accept();
}
