#pragma once

#include <QString>
#include <QStringList>

// The grid's word filter, apart from any widget so it can be checked alone.

// The words of a filter text, split at blanks and tabs.
QStringList SplitFilterWords(const QString& strFilterText);

// True when every word occurs, ignoring case, in at least one of the shown
// texts (the texts of a row's visible columns). No words: true.
bool MatchesFilterWords(const QStringList& words, const QStringList& shownTexts);
