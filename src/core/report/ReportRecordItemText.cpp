/*
 * Compares two text items by their own strings, so "abc" ties with "ABC".
 */
#include "core/report/ReportRecordItemText.h"

int CReportRecordItemText::CompareSameKind(const CReportRecordItem& other) const
{
    return m_strText.compare(static_cast<const CReportRecordItemText&>(other).m_strText,
                             Qt::CaseInsensitive);
}
