#include "core/records/RecordReportCash.h"

#include "core/Formatting.h"

CRecordReportCash::CRecordReportCash(int nCode, const QString& strCategoryName, int nCount,
                                     int nAmount)
    : m_nCode(nCode), m_nCount(nCount), m_nAmount(nAmount)
{
    ReserveItems(3);
    AddText(strCategoryName);
    AddText(FormatThousands(nCount));
    AddText(FormatThousands(nAmount));
}
