#pragma once

#include "core/lists/ListTable.h"

// The paid listings (bp_SelectPowerLink) of the chosen category.
struct PowerLinkRow
{
    int nPowerLinkCode, nShopCode;
    QStringView strShopName, strOwner;
    int nCategoryCode;
    SQL_TIMESTAMP_STRUCT tsStart, tsEnd;
    int nAdvertise, nAdOrder;
};
const CListTable<PowerLinkRow>& PowerLinkList();
std::unique_ptr<CReportRecord> MakePowerLinkRecord(const PowerLinkRow& row);
