#include "core/report/ReportRecordItemDateTime.h"

#include <limits>

CReportRecordItemDateTime::CReportRecordItemDateTime(const QDateTime& dtValue,
                                                     const QString& strFormat)
    // The caption and the key are fixed with the value: formatting and
    // local-time conversion are too slow to repeat for every paint and every
    // comparison of a sort.
    : CReportRecordItem(Kind::DateTime), m_strCaption(dtValue.toString(strFormat))
{
    SetTextView(m_strCaption);
    m_value.nDateKey =
        dtValue.isValid() ? dtValue.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}
