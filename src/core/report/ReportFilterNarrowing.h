#pragma once

#include <QStringList>

// True when every record a filter of `newWords` shows is also shown by one
// of `oldWords` (each old word is part of a new word, ignoring case): the
// next filter then only needs to look at the rows shown now, as when the
// operator types on.
bool FilterNarrows(const QStringList& oldWords, const QStringList& newWords);
