/*
 * Splits a filter text into words and tests a row's texts against them.
 */
#include "core/report/ReportFilter.h"

#include <QRegularExpression>

QStringList SplitFilterWords(const QString& strFilterText)
{
    static const QRegularExpression separators(QStringLiteral("[ \\t]+"));
    // Text of blanks alone gives an empty list, which then matches every row.
    return strFilterText.split(separators, Qt::SkipEmptyParts);
}

bool MatchesFilterWords(const QStringList& words, const QStringList& shownTexts)
{
    // Words may match in different texts: "kim seoul" accepts a row with "Kim" in one column and
    // "Seoul" in another.
    for (const QString& word : words) {
        bool found = false;
        for (const QString& text : shownTexts) {
            if (text.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
