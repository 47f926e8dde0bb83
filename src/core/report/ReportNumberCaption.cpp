#include "core/report/ReportNumberCaption.h"

#include "core/report/ReportRecordItem.h"

#include <algorithm>
#include <cmath>
#include <iterator>

QStringView NumberCaption(double value, char16_t (&buffer)[24], QString& fallback)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15 &&
        !(value == 0.0 && std::signbit(value))) {
        char16_t* end = buffer + std::size(buffer);
        char16_t* p = end;
        auto magnitude = quint64(value < 0 ? -value : value);
        do {
            *--p = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            *--p = u'-';
        return QStringView(p, end - p);
    }
    fallback = CReportRecordItem::FormatNumber(value);
    return fallback;
}

bool CouldBeInNumber(const QString& word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
               c == QLatin1Char(',');
    });
}
