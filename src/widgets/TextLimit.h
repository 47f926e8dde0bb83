#pragma once

class QWidget;

// The longest text an edit takes, where the database refuses a longer one:
// typing stops there and a paste is cut there, so that the operator cannot
// type what the save would refuse. Counted in UTF-16 units, as the desktop's
// edits count (a character outside the basic plane, an emoji, counts twice:
// the field is at most as generous as the database, never more).
//
// A text the program puts into the edit (a stored record's) is never cut:
// when it is longer, the limit rises to its length (KeepWhole), so that
// showing a record and saving it changes nothing the operator did not.
void LimitLength(QWidget* edit, int nMaxLength);
// Called before a text of nLength units is put into `edit`.
void KeepWhole(QWidget* edit, int nLength);
// The edit's limit; 0 when it has none.
int LengthLimit(const QWidget* edit);
