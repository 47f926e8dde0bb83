#include "core/report/ReportRecordItem.h"

#include "core/Formatting.h"

#include <cmath>
#include <limits>

// Below 1e15 a whole double converts to qint64 exactly; 2.4 goes to asprintf and shows as "2".
QString CReportRecordItem::FormatNumber(double dValue)
{
    // Whole numbers (every number the console shows) without printf, which
    // costs more than the rest of a cell; "-0", fractions, NaN and infinities
    // go through it to keep its rounding and spelling.
    if (std::isfinite(dValue) && dValue == std::trunc(dValue) && std::fabs(dValue) < 1e15 &&
        !(dValue == 0.0 && std::signbit(dValue)))
        return QString::number(qint64(dValue));
    return QString::asprintf("%0.f", dValue);
}

QString CReportRecordItem::FormatGroupedNumber(double dValue)
{
    if (std::isfinite(dValue) && dValue == std::trunc(dValue) && std::fabs(dValue) < 1e15 &&
        !(dValue == 0.0 && std::signbit(dValue)))
        return FormatThousands(qint64(dValue));
    return FormatNumber(dValue);
}

QString CReportRecordItem::GetCaption() const
{
    if (m_kind != Kind::Number)
        return GetText().toString();
    return IsGrouped() ? FormatGroupedNumber(m_value.dNumber) : FormatNumber(m_value.dNumber);
}

QDateTime CReportRecordItem::GetDateTime() const
{
    // The smallest key stands for an invalid date and must not be converted as a moment in time.
    if (m_kind != Kind::DateTime || m_value.nDateKey == std::numeric_limits<qint64>::min())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(m_value.nDateKey);
}

qint64 CReportRecordItem::GetDateKey() const
{
    return m_kind == Kind::DateTime ? m_value.nDateKey : std::numeric_limits<qint64>::min();
}

int CReportRecordItem::Compare(const CReportRecordItem& other) const
{
    // A number 10 against a text "9" compares "10" with "9", so the number comes first.
    if (m_kind != other.m_kind)
        return GetCaption().compare(other.GetCaption(), Qt::CaseInsensitive);
    switch (m_kind) {
    case Kind::Number: {
        const double a = m_value.dNumber;
        const double b = other.m_value.dNumber;
        // NaN is neither smaller nor larger, so it ties with every number.
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case Kind::DateTime: {
        const qint64 a = m_value.nDateKey;
        const qint64 b = other.m_value.nDateKey;
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    case Kind::Text:
        break;
    }
    return GetText().compare(other.GetText(), Qt::CaseInsensitive);
}
