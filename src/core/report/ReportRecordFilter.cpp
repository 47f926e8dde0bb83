#include "core/report/ReportRecordFilter.h"

#include "core/report/ReportNumberCaption.h"
#include "core/report/ReportRecord.h"

#include <cmath>

bool RecordHasWords(const CReportRecord* pRecord, const QStringList& words,
                    const std::vector<char>& wordsInNumbers, const std::vector<int>& searchedItems)
{
    if (words.isEmpty())
        return true;
    if (!pRecord)
        return false;
    char16_t buffer[24];
    QString fallback;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words[w];
        bool found = false;
        for (int itemIndex : searchedItems) {
            const CReportRecordItem* item = pRecord->GetItem(itemIndex);
            if (!item)
                continue;
            const bool number = item->GetKind() == CReportRecordItem::Kind::Number;
            if (number && !wordsInNumbers[size_t(w)] && std::isfinite(item->GetNumber()))
                continue;
            QStringView shown = item->GetText();
            if (number && item->IsGrouped()) {
                fallback = item->GetCaption();
                shown = fallback;
            } else if (number) {
                shown = NumberCaption(item->GetNumber(), buffer, fallback);
            }
            if (shown.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
