#pragma once

#include <QString>

// What the console asks of the file system beyond Qt's own.

// True when someone other than the file's owner (and, on Windows, the
// system and the administrators, who may read every file anyway) may read
// the file, or when that cannot be told: the group and others' read bits on
// Linux, the file's access list on Windows.
bool OthersMayReadFile(const QString& path);

// Puts `source` in the place of `target` in one step, so that `target` is
// always either the old file or the whole new one, and the change is on disk
// when this returns (rename on Linux, MoveFileEx on Windows). On failure,
// `error` says why and both files stay as they were.
bool ReplaceFileAtomically(const QString& source, const QString& target, QString* error);
