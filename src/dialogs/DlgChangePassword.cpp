#include "dialogs/DlgChangePassword.h"

#include "calls/CallFailure.h"
#include "db/DatabaseSession.h"
#include "dialogs/LoginTexts.h"
#include "widgets/MessageBox.h"
#include "widgets/OnePress.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Not a value of the procedure: the call itself failed.
constexpr int kCallFailed = 1;

constexpr unsigned kLabel = StyleAlignRight | StyleVCenter;

const DialogTemplate kTemplate{
    CDlgChangePassword::IDD,
    QStringLiteral("비밀번호 변경"),
    220,
    138,
    {
        {-1, ControlKind::Static, QStringLiteral("아이디"), 7, 7, 62, 14, kLabel},
        {CDlgChangePassword::IDC_ID, ControlKind::Edit, QString(), 73, 7, 140, 14, StyleBorder},
        {-1, ControlKind::Static, QStringLiteral("현재 비밀번호"), 7, 25, 62, 14, kLabel},
        {CDlgChangePassword::IDC_CURRENT, ControlKind::Edit, QString(), 73, 25, 140, 14,
         StyleBorder | StylePassword},
        {-1, ControlKind::Static, QStringLiteral("새 비밀번호"), 7, 43, 62, 14, kLabel},
        {CDlgChangePassword::IDC_NEW, ControlKind::Edit, QString(), 73, 43, 140, 14,
         StyleBorder | StylePassword},
        {-1, ControlKind::Static, QStringLiteral("새 비밀번호 확인"), 7, 61, 62, 14, kLabel},
        {CDlgChangePassword::IDC_CONFIRM, ControlKind::Edit, QString(), 73, 61, 140, 14,
         StyleBorder | StylePassword},
        {CDlgChangePassword::IDC_RULE, ControlKind::Static, QString(), 7, 80, 206, 30},
        {CDlgChangePassword::IDC_CHANGE, ControlKind::DefPushButton, QStringLiteral("변경"), 109,
         115, 50, 16},
        {CDlgChangePassword::IDC_CANCEL, ControlKind::PushButton, QStringLiteral("취소"), 163, 115,
         50, 16},
    }};

void Wipe(QString& text)
{
    text.fill(QChar(0));
    text.clear();
}

} // namespace

CDlgChangePassword::CDlgChangePassword(QWidget* parent) : CDialogBase(kTemplate, parent)
{
    setWindowTitle(QStringLiteral("비밀번호 변경"));
    auto* rule = GetDlgItem<QLabel>(IDC_RULE);
    rule->setWordWrap(true);
    rule->setText(PasswordRuleText());
    ConnectOnePress(GetDlgItem<QPushButton>(IDC_CHANGE), this, &CDlgChangePassword::OnChange);
    connect(GetDlgItem<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

CDlgChangePassword::~CDlgChangePassword()
{
    Forget();
}

QString CDlgChangePassword::ResultText(int result)
{
    switch (result) {
    case 0:
        return QStringLiteral("아이디나 현재 비밀번호가 일치하지 않습니다.");
    case -1:
        return LockedIdentifierText();
    case -2:
        return QStringLiteral("새 비밀번호가 규칙에 맞지 않습니다.\n") + PasswordRuleText();
    case -3:
        return QStringLiteral("새 비밀번호가 현재 비밀번호와 같습니다. 다른 비밀번호를 "
                              "입력하십시오.");
    default:
        return QStringLiteral("비밀번호를 변경하지 못했습니다.");
    }
}

void CDlgChangePassword::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_ID, m_strId);
    dx.Text(IDC_CURRENT, m_strCurrent);
    dx.Text(IDC_NEW, m_strNew);
    dx.Text(IDC_CONFIRM, m_strConfirm);
}

void CDlgChangePassword::OnInitDialog()
{
    UpdateData(false);
    auto* id = GetDlgItem<QLineEdit>(IDC_ID);
    id->setReadOnly(m_bFixedId);
    // The first field left to fill holds the keyboard.
    if (m_bFixedId || !m_strId.isEmpty())
        GetDlgItem<QLineEdit>(IDC_CURRENT)->setFocus(Qt::OtherFocusReason);
    else
        id->setFocus(Qt::OtherFocusReason);
}

void CDlgChangePassword::Forget()
{
    Wipe(m_strCurrent);
    Wipe(m_strNew);
    Wipe(m_strConfirm);
}

void CDlgChangePassword::OnChange()
{
    UpdateData(true);
    auto tell = [this](const QString& text, int focusId) {
        ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
        GetDlgItem<QLineEdit>(focusId)->setFocus(Qt::OtherFocusReason);
    };
    if (m_strId.isEmpty()) {
        tell(QStringLiteral("아이디를 입력하십시오."), IDC_ID);
        return;
    }
    if (m_strCurrent.isEmpty()) {
        tell(QStringLiteral("현재 비밀번호를 입력하십시오."), IDC_CURRENT);
        return;
    }
    if (m_strNew.isEmpty()) {
        tell(QStringLiteral("새 비밀번호를 입력하십시오."), IDC_NEW);
        return;
    }
    if (m_strNew != m_strConfirm) {
        tell(QStringLiteral("새 비밀번호와 확인이 서로 다릅니다. 다시 입력하십시오."), IDC_CONFIRM);
        return;
    }
    const int result = ApplicationSession().ChangePassword(m_strId, m_strCurrent, m_strNew);
    if (result == 1) {
        Forget();
        ShowMessageBox(QStringLiteral("비밀번호가 변경되었습니다."), QString(), MsgButtons::Ok,
                       MsgIcon::Information, this);
        accept();
        return;
    }
    if (ApplicationSession().LastCallFailed()) {
        ShowCallFailure(ResultText(kCallFailed), this, MsgIcon::Exclamation);
        return;
    }
    // What was typed stays for another try; the field to mend holds the keyboard.
    tell(ResultText(result), result == -2 || result == -3 ? IDC_NEW : IDC_CURRENT);
}
