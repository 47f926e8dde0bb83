/*
 * Turns two version numbers into a notice with a single button that closes it. MessageText is
 * static and builds the wording without needing a dialog.
 */
#include "dialogs/DlgUpdate.h"

#include <QLabel>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgUpdate::IDD,
    QStringLiteral("Tolvane"),
    230,
    92,
    {
        {CDlgUpdate::IDC_MESSAGE, ControlKind::Static, QString(), 10, 10, 210, 56},
        {CDlgUpdate::IDC_OK, ControlKind::DefPushButton, QStringLiteral("확인"), 170, 70, 50, 14},
    }};

} // namespace

CDlgUpdate::CDlgUpdate(int nVersion, int nRequired, QWidget* parent)
    : CDialogBase(kTemplate, parent)
{
    auto* message = GetDlgItem<QLabel>(IDC_MESSAGE);
    message->setWordWrap(true);
    message->setText(MessageText(nVersion, nRequired));
    connect(GetDlgItem<QPushButton>(IDC_OK), &QPushButton::clicked, this, &QDialog::accept);
}

QString CDlgUpdate::MessageText(int nVersion, int nRequired)
{
    // Zero and negative numbers both give the sentence saying the version could not be read.
    const QString required =
        nRequired > 0 ? QStringLiteral("필요한 버전: %1").arg(nRequired)
                      : QStringLiteral("필요한 버전: 데이터베이스에서 확인할 수 없습니다");
    // Each arg() fills the lowest marker left: the version goes to %1, then the finished line to
    // %2.
    return QStringLiteral("이 관리자 프로그램은 최신 버전이 아니어서 실행할 수 없습니다.\n\n"
                          "현재 버전: %1\n%2\n\n"
                          "새 버전을 설치한 뒤 다시 실행하십시오.")
        .arg(nVersion)
        .arg(required);
}
