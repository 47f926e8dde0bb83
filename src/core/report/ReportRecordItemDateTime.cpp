#include "core/report/ReportRecordItemDateTime.h"

#include <limits>

CReportRecordItemDateTime::CReportRecordItemDateTime(const QDateTime& dtValue,
                                                     const QString& strFormat)
    : m_dtValue(dtValue), m_strCaption(dtValue.toString(strFormat)),
      m_nSortKey(dtValue.isValid() ? dtValue.toMSecsSinceEpoch()
                                   : std::numeric_limits<qint64>::min())
{
}

int CReportRecordItemDateTime::CompareSameKind(const CReportRecordItem& other) const
{
    const qint64 otherKey = static_cast<const CReportRecordItemDateTime&>(other).m_nSortKey;
    return m_nSortKey < otherKey ? -1 : (otherKey < m_nSortKey ? 1 : 0);
}
