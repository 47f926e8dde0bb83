#pragma once

#include <QString>

// What the login box, the password change and the lock tell the operator.
// An identifier locked after failed logins (a value of -1).
QString LockedIdentifierText();
// The rule a new password follows.
QString PasswordRuleText();
