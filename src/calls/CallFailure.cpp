#include "calls/CallFailure.h"

void ShowSessionNotice(const QString& text, CDatabaseSession::Notice kind, QWidget* owner)
{
    switch (kind) {
    case CDatabaseSession::Notice::Diagnostics:
        ShowMessageBox(text, QStringLiteral("진단 정보"), MsgButtons::Ok, MsgIcon::None, owner);
        return;
    case CDatabaseSession::Notice::Unreachable:
        ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::Exclamation, owner);
        return;
    case CDatabaseSession::Notice::Message:
    case CDatabaseSession::Notice::LoginEnded: // where no lock is installed: told alone
        ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::None, owner);
        return;
    case CDatabaseSession::Notice::Refused:
        ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::Exclamation, owner);
        return;
    }
}

void ShowCallFailure(const QString& text, QWidget* owner, MsgIcon icon, const QString& caption)
{
    const CDatabaseSession& session = ApplicationSession();
    if (session.LastCallUnreachable())
        ShowSessionNotice(CDatabaseSession::CannotConnectText(),
                          CDatabaseSession::Notice::Unreachable, owner);
    else if (session.LastCallEndedLogin())
        return; // told already, and the console locked until the password is given again
    else if (!session.LastCallRefusal().isEmpty())
        ShowSessionNotice(session.LastCallRefusal(), CDatabaseSession::Notice::Refused, owner);
    else
        ShowMessageBox(text, caption, MsgButtons::Ok, icon, owner);
}
