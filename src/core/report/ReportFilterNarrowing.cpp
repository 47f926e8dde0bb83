#include "core/report/ReportFilterNarrowing.h"

#include <algorithm>

bool FilterNarrows(const QStringList& oldWords, const QStringList& newWords)
{
    for (const QString& oldWord : oldWords) {
        const bool kept = std::any_of(newWords.begin(), newWords.end(), [&](const QString& word) {
            return word.contains(oldWord, Qt::CaseInsensitive);
        });
        if (!kept)
            return false;
    }
    return true;
}
