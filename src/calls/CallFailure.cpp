/*
 * Shows session notices and failed calls in one message box each. ShowCallFailure asks the session
 * about its last call, so it must run before another call is made.
 */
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
        ShowMessageBox(text, QString(), MsgButtons::Ok, MsgIcon::None, owner);
        return;
    }
}

void ShowCallFailure(const QString& text, QWidget* owner, MsgIcon icon, const QString& caption)
{
    // The caller's text, icon and caption are dropped when the server was out of reach; the box
    // then looks as it does at start-up.
    if (ApplicationSession().LastCallUnreachable())
        ShowSessionNotice(CDatabaseSession::CannotConnectText(),
                          CDatabaseSession::Notice::Unreachable, owner);
    else
        ShowMessageBox(text, caption, MsgButtons::Ok, icon, owner);
}
