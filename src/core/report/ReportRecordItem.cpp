#include "core/report/ReportRecordItem.h"

int CReportRecordItem::Compare(const CReportRecordItem& other) const
{
    if (GetKind() == other.GetKind())
        return CompareSameKind(other);
    return GetCaption().compare(other.GetCaption(), Qt::CaseInsensitive);
}
