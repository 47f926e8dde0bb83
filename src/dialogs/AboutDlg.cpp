#include "dialogs/AboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CAboutDlg::IDD,
    QStringLiteral("Tolvane 정보"),
    170,
    62,
    {
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QString(), 14, 14, 21, 20},
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QStringLiteral("Tolvane, 버전 1.0"), 42, 14,
         114, 8},
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QStringLiteral("배달 주문 서비스 관리자 콘솔"),
         42, 26, 114, 8},
        {CAboutDlg::IDC_OK, ControlKind::DefPushButton, QStringLiteral("확인"), 113, 41, 50, 14},
    }};

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    // The first static of the template holds the application's icon.
    auto* icon = findChildren<QLabel*>(QString::number(IDC_STATIC)).value(0);
    if (icon)
        icon->setPixmap(QIcon(QStringLiteral(":/icons/tolvane.svg")).pixmap(32, 32));
    connect(GetDlgItem<QPushButton>(IDC_OK), &QPushButton::clicked, this, &QDialog::accept);
}
