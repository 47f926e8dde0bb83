/*
 * Builds a statistics row from a category's name and call count.
 */
#include "core/records/RecordReportCall.h"

CRecordReportCall::CRecordReportCall(int nCode, const QString& strCategoryName, int nCount)
    : m_nCode(nCode), m_nCount(nCount)
{
    ReserveItems(2);
    AddText(strCategoryName);
    AddNumber(nCount);
}
