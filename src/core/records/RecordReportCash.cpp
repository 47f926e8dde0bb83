#include "core/records/RecordReportCash.h"

CRecordReportCash::CRecordReportCash(int nCode, const QString& strCategoryName, int nCount,
                                     qint64 nAmount)
    : m_nCode(nCode), m_nCount(nCount), m_nAmount(nAmount)
{
    // Figures shown with thousands separators that sort and export as numbers.
    ReserveItems(3);
    AddText(strCategoryName);
    AddGroupedNumber(nCount);
    AddGroupedNumber(double(nAmount));
}
