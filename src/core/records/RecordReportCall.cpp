#include "core/records/RecordReportCall.h"

CRecordReportCall::CRecordReportCall(int nCode, const QString& strCategoryName, int nCount)
    : m_nCode(nCode), m_nCount(nCount)
{
    AddText(strCategoryName);
    AddNumber(nCount);
}
