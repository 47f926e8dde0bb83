#pragma once

#include "db/OperatorRights.h"

class QWidget;

// How the windows follow the operator's rights (the session's LoginInfo).
// The database refuses what the operator may not do; the windows disable it
// beforehand and say which right it takes, and show a list the operator may
// not read as such rather than as an empty list.

// True when the application session's operator holds `right`.
bool OperatorHasRight(OperatorRight right);

// Marks `control` as taking `right`: while the operator lacks it the control
// is disabled and its tooltip names the right ("권한이 없습니다: 삭제").
// The mark stays on the control, so that ApplyRightsWithin applies it again
// once the rights may have changed; a control the guard did not disable
// is never enabled by it.
void RequireRight(QWidget* control, OperatorRight right);
// Applies again the marks of `root` and of every widget inside it.
void ApplyRightsWithin(QWidget* root);

// Covers `target` (a list, a view) with the notice that the operator may not
// read it, for as long as the operator lacks `right`; the cover follows the
// target's size. Returns true when the operator holds the right (no cover),
// false when the target is covered: the caller then reads nothing.
bool CoverUnlessRight(QWidget* target, OperatorRight right);
// The cover's object name, for finding it.
extern const char* const kNoRightCoverName;
