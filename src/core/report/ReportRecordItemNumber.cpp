/*
 * Writes a number without decimals and compares two by value; a NaN on either side gives 0, a tie.
 */
#include "core/report/ReportRecordItemNumber.h"

QString CReportRecordItemNumber::GetCaption() const
{
    return QString::asprintf("%0.f", m_dValue);
}

int CReportRecordItemNumber::CompareSameKind(const CReportRecordItem& other) const
{
    const double otherValue = static_cast<const CReportRecordItemNumber&>(other).m_dValue;
    return m_dValue < otherValue ? -1 : (otherValue < m_dValue ? 1 : 0);
}
