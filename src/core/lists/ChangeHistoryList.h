#pragma once

#include "core/lists/ListTable.h"

// The change history of one shop (bp_SelectShopChangeHistory) or one
// customer (bp_SelectCustomerChangeHistory), newest first: the time in UTC,
// who, the table, the row's code, the action and both sides as JSON. The
// procedures' value says whether older changes remain.
struct ChangeHistoryRow
{
    SQL_TIMESTAMP_STRUCT tsChanged;
    QStringView strOperatorId, strDatabaseUser, strTable;
    int nRowCode;
    QStringView strAction, strBeforeJson, strAfterJson;
};
const CListTable<ChangeHistoryRow>& ShopChangeHistoryList();
const CListTable<ChangeHistoryRow>& CustomerChangeHistoryList();
std::unique_ptr<CReportRecord> MakeChangeHistoryRecord(const ChangeHistoryRow& row);
