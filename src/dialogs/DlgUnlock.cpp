#include "dialogs/DlgUnlock.h"

#include "calls/CallFailure.h"
#include "db/DatabaseSession.h"
#include "dialogs/LoginTexts.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr unsigned kLabel = StyleAlignRight | StyleVCenter;

const DialogTemplate kTemplate{
    CDlgUnlock::IDD,
    QStringLiteral("화면 잠김"),
    220,
    108,
    {
        {CDlgUnlock::IDC_REASON, ControlKind::Static, QString(), 7, 7, 206, 36},
        {-1, ControlKind::Static, QStringLiteral("아이디"), 7, 47, 45, 14, kLabel},
        {CDlgUnlock::IDC_ID, ControlKind::Edit, QString(), 56, 47, 157, 14,
         StyleBorder | StyleReadOnly | StyleNoTabStop},
        {-1, ControlKind::Static, QStringLiteral("비밀번호"), 7, 65, 45, 14, kLabel},
        {CDlgUnlock::IDC_PASSWORD, ControlKind::Edit, QString(), 56, 65, 157, 14,
         StyleBorder | StylePassword},
        {CDlgUnlock::IDC_UNLOCK, ControlKind::DefPushButton, QStringLiteral("잠금 해제"), 99, 86,
         55, 16},
        {CDlgUnlock::IDC_END, ControlKind::PushButton, QStringLiteral("프로그램 종료"), 158, 86, 55,
         16},
    }};

} // namespace

CDlgUnlock::CDlgUnlock(const QString& operatorId, const QString& reason, QWidget* parent)
    : CDialogBase(kTemplate, parent), m_strId(operatorId), m_strReason(reason)
{
    setWindowTitle(QStringLiteral("화면 잠김"));
    // No close button: only the password or ending the console leaves it.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    GetDlgItem<QLabel>(IDC_REASON)->setWordWrap(true);
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_UNLOCK), this, &CDlgUnlock::OnUnlock);
    connect(GetDlgItem<QPushButton>(IDC_END), &QPushButton::clicked, this, &CDlgUnlock::OnEnd);
}

CDlgUnlock::~CDlgUnlock()
{
    m_strPassword.fill(QChar(0));
}

void CDlgUnlock::SetReason(const QString& reason)
{
    m_strReason = reason;
    GetDlgItem<QLabel>(IDC_REASON)->setText(reason);
}

void CDlgUnlock::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_ID, m_strId);
    dx.Text(IDC_PASSWORD, m_strPassword);
}

void CDlgUnlock::OnInitDialog()
{
    UpdateData(false);
    GetDlgItem<QLabel>(IDC_REASON)->setText(m_strReason);
    GetDlgItem<QLineEdit>(IDC_PASSWORD)->setFocus(Qt::OtherFocusReason);
}

void CDlgUnlock::reject()
{
    // Esc leaves the console locked.
}

void CDlgUnlock::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void CDlgUnlock::OnUnlock()
{
    // The identifier is the one that locked: only the password is read.
    m_strPassword = GetDlgItem<QLineEdit>(IDC_PASSWORD)->text();
    auto* password = GetDlgItem<QLineEdit>(IDC_PASSWORD);
    if (m_strPassword.isEmpty()) {
        ShowMessageBox(QStringLiteral("비밀번호를 입력하십시오."), QString(), MsgButtons::Ok,
                       MsgIcon::Exclamation, this);
        password->setFocus(Qt::OtherFocusReason);
        return;
    }
    CDatabaseSession& session = ApplicationSession();
    const int result = session.LogIn(m_strId, m_strPassword);
    m_strPassword.fill(QChar(0));
    m_strPassword.clear();
    password->clear();
    password->setFocus(Qt::OtherFocusReason);
    if (result == 1) {
        accept();
        return;
    }
    if (session.LastCallFailed()) {
        ShowCallFailure(QStringLiteral("잠금을 해제하지 못했습니다. 다시 시도하십시오."), this,
                        MsgIcon::Exclamation);
        return;
    }
    ShowMessageBox(result == -1 ? LockedIdentifierText()
                                : QStringLiteral("비밀번호가 일치하지 않습니다."),
                   QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
}

void CDlgUnlock::OnEnd()
{
    if (ShowMessageBox(QStringLiteral("프로그램을 종료하시겠습니까?\n저장하지 않은 입력 "
                                      "내용은 없어집니다."),
                       QString(), MsgButtons::YesNo, MsgIcon::Question, this) != QMessageBox::Yes)
        return;
    Q_EMIT EndRequested();
}
