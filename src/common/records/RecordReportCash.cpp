/*
 * Makes one report row of a category's name, count and amount, its code kept beside the texts.
 */
#include "common/records/RecordReportCash.h"

#include "common/Formatting.h"

CRecordReportCash::CRecordReportCash(int nCode, const QString& strCategoryName, int nCount,
                                     int nAmount)
    : m_nCode(nCode)
{
    AddText(strCategoryName);
    AddText(FormatThousands(nCount));
    AddText(FormatThousands(nAmount));
}
