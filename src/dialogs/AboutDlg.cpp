#include "dialogs/AboutDlg.h"

#include "app/CommandLine.h"
#include "app/TolvaneApp.h"
#include "db/DatabaseSession.h"
#include "log/Log.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The empty static has to stay ahead of the other two: all three share IDC_STATIC, and the
// constructor takes the first label of that name for the icon.
const DialogTemplate kTemplate{
    CAboutDlg::IDD,
    QStringLiteral("Tolvane 정보"),
    250,
    126,
    {
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QString(), 14, 14, 21, 20},
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QStringLiteral("Tolvane, 버전 1.0"), 42, 14,
         194, 8},
        {CAboutDlg::IDC_STATIC, ControlKind::Static, QStringLiteral("배달 주문 서비스 관리자 콘솔"),
         42, 26, 194, 8},
        {CAboutDlg::IDC_OK, ControlKind::DefPushButton, QStringLiteral("확인"), 186, 105, 50, 14},
        {CAboutDlg::IDC_DETAILS, ControlKind::Edit, QString(), 14, 40, 222, 60,
         StyleMultiLine | StyleReadOnly | StyleBorder},
    }};

QString OrNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(없음)") : text;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    // The first static of the template holds the application's icon.
    auto* icon = findChildren<QLabel*>(QString::number(IDC_STATIC)).value(0);
    // value(0) yields null when no label was found, so the box then opens without an icon.
    if (icon)
        icon->setPixmap(QIcon(QStringLiteral(":/icons/tolvane.svg")).pixmap(32, 32));
    GetDlgItem<QPlainTextEdit>(IDC_DETAILS)->setPlainText(DetailsText());
    connect(GetDlgItem<QPushButton>(IDC_OK), &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::DetailsText()
{
    const ConnectionSettings& db = ApplicationSession().GetConnectionSettings();
    const QString logFile = LogFilePath();
    return QStringLiteral("버전: %1\n"
                          "작업자: %2\n"
                          "데이터베이스: %3, 서버 %4, 포트 %5, 데이터베이스 %6, 로그인 %7 (%8)\n"
                          "로그 파일: %9\n"
                          "설정 파일: %10")
        .arg(VersionLine(theApp.m_nVersion).section(QLatin1Char(' '), 1),
             OrNone(ApplicationSession().Operator()), ConnectionSettings::ProfileName(db.profile),
             OrNone(db.server), QString::number(db.port), OrNone(db.database), OrNone(db.login),
             ApplicationSession().IsConnected() ? QStringLiteral("연결됨")
                                                : QStringLiteral("연결 끊김"),
             logFile.isEmpty() ? QStringLiteral("(기록하지 않음)")
                               : QDir::toNativeSeparators(logFile),
             OrNone(QDir::toNativeSeparators(theApp.m_strSettingsFile)));
}
