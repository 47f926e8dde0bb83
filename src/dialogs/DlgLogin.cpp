#include "dialogs/DlgLogin.h"

#include "calls/CallFailure.h"
#include "db/DatabaseSession.h"
#include "dialogs/DlgChangePassword.h"
#include "dialogs/LoginFace.h"
#include "dialogs/LoginTexts.h"
#include "widgets/MessageBox.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

const DialogTemplate kTemplate{
    CDlgLogin::IDD,
    QStringLiteral("로그인"),
    395,
    172,
    {
        {CDlgLogin::IDC_LOGIN, ControlKind::DefPushButton, QStringLiteral("로그인"), 293, 97, 42,
         32},
        {CDlgLogin::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 336, 97, 42, 32},
        {CDlgLogin::IDC_EDIT_ID, ControlKind::Edit, QString(), 213, 98, 79, 14, StyleBorder},
        {CDlgLogin::IDC_EDIT_PASSWORD, ControlKind::Edit, QString(), 213, 115, 79, 14,
         StyleBorder | StylePassword},
        {CDlgLogin::IDC_CHANGE_PASSWORD, ControlKind::PushButton, QStringLiteral("비밀번호 변경"),
         293, 132, 85, 14},
    }};

} // namespace

CDlgLogin::CDlgLogin(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    setWindowTitle(QStringLiteral("로그인"));
    auto* login = GetDlgItem<QPushButton>(IDC_LOGIN);
    auto* cancel = GetDlgItem<QPushButton>(IDC_CANCEL);
    connect(login, &QPushButton::clicked, this, &CDlgLogin::OnLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(GetDlgItem<QPushButton>(IDC_CHANGE_PASSWORD), &QPushButton::clicked, this,
            &CDlgLogin::OnChangePassword);
    // Their labels are painted on the face, not made of widgets.
    GetDlgItem<QWidget>(IDC_EDIT_ID)->setAccessibleName(QStringLiteral("아이디"));
    GetDlgItem<QWidget>(IDC_EDIT_PASSWORD)->setAccessibleName(QStringLiteral("비밀번호"));
    m_bmpBack = PaintLoginFace(size(), GetDlgItem<QWidget>(IDC_EDIT_ID)->geometry(),
                               GetDlgItem<QWidget>(IDC_EDIT_PASSWORD)->geometry());
}

CDlgLogin::~CDlgLogin()
{
    // Nothing of the login outlives the dialog.
    m_strPassword.fill(QChar(0));
}

void CDlgLogin::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_EDIT_ID, m_strId);
    dx.Text(IDC_EDIT_PASSWORD, m_strPassword);
}

void CDlgLogin::showEvent(QShowEvent* event)
{
    CDialogBase::showEvent(event);
    // The first window of the console: without a window manager to give it
    // the keyboard, the operator would have to click before typing.
    raise();
    activateWindow();
    // Template order is the tab order: the login button holds the focus.
    GetDlgItem<QPushButton>(IDC_LOGIN)->setFocus(Qt::OtherFocusReason);
}

void CDlgLogin::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bmpBack);
}

void CDlgLogin::OnLogin()
{
    UpdateData(true);
    const int result = ApplicationSession().LogIn(m_strId, m_strPassword);
    if (result == 1) {
        accept();
        return;
    }
    if (result == -1 && !ApplicationSession().LastCallFailed()) {
        ShowMessageBox(LockedIdentifierText(), QString(), MsgButtons::Ok, MsgIcon::Exclamation,
                       this);
        return;
    }
    ShowCallFailure(QStringLiteral("아이디나 비밀번호가 일치하지 않습니다."), this);
}

void CDlgLogin::OnChangePassword()
{
    UpdateData(true);
    CDlgChangePassword change(this);
    change.m_strId = m_strId;
    // A changed password binds the operator as a login does.
    if (change.exec() == QDialog::Accepted)
        accept();
}
