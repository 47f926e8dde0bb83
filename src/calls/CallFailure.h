#pragma once

#include "db/DatabaseSession.h"
#include "widgets/MessageBox.h"

#include <QString>

class QWidget;

// How the console tells the operator of a failure, in one box.
//
// A procedure call whose value comes back (ExecuteProcedureReturn) shows
// nothing itself. Its caller shows its own word for the failure, unless the
// server could not be reached: then that is what the operator needs to
// know, and the one box says so instead. A call refused for want of a right
// is told in the database's words; one refused because the login ended
// shows nothing more (the lock has said so).
// `caption` and `icon` are the caller's box's (the application's title
// unless named).
void ShowCallFailure(const QString& text, QWidget* owner, MsgIcon icon = MsgIcon::None,
                     const QString& caption = QString());

// How a notice of the session looks: a driver's record in a box captioned
// "진단 정보" with no icon, the server away as at start-up (the
// application's title, the exclamation icon), a plain message with the
// application's title.
void ShowSessionNotice(const QString& text, CDatabaseSession::Notice kind,
                       QWidget* owner = nullptr);
