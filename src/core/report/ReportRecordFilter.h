#pragma once

#include <QStringList>
#include <vector>

class CReportRecord;

// True when the record contains every word, ignoring case, in the shown
// text of one of the items `searchedItems` (-1: none); no words: true. Per
// word, `wordsInNumbers` says whether it could be part of a number's
// caption (CouldBeInNumber): number items are read only for those.
bool RecordHasWords(const CReportRecord* pRecord, const QStringList& words,
                    const std::vector<char>& wordsInNumbers, const std::vector<int>& searchedItems);
