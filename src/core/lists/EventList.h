#pragma once

#include "core/lists/ListTable.h"

// The advertisements and pop-ups of the chosen kind (bp_SelectEvent).
struct EventRow
{
    int nEventCode;
    QStringView strTitle, strImageUrl, strBodyText;
    SQL_TIMESTAMP_STRUCT tsStart, tsEnd;
    int nAdvertise, nCategoryCode, nKind, nPriority;
    QStringView strRegion;
};
const CListTable<EventRow>& EventList();
std::unique_ptr<CReportRecord> MakeEventRecord(const EventRow& row);
