#include "core/lists/ChangeHistoryList.h"

#include "core/Timestamps.h"
#include "core/records/RecordChangeHistory.h"

namespace {

using R = ChangeHistoryRow;

CListTable<R> HistoryTable(const char* list, const char* procedure)
{
    return CListTable<R>(list, procedure,
                         {{"changed_at", &R::tsChanged},
                          {"operator_id", &R::strOperatorId},
                          {"database_user", &R::strDatabaseUser},
                          {"table_name", &R::strTable},
                          {"row_code", &R::nRowCode},
                          {"action", &R::strAction},
                          {"before_values", &R::strBeforeJson},
                          {"after_values", &R::strAfterJson},
                          // What the procedures choose and order by: not read.
                          {"change_code", ColumnType::Long},
                          {"shop_code", ColumnType::Long},
                          {"customer_code", ColumnType::Long}},
                         // Worded by core/ChangeHistoryText.
                         {{"일시", 140, "changed_at"},
                          {"작업자", 140, "operator_id database_user"},
                          {"대상", 85, "table_name row_code"},
                          {"작업", 40, "action"},
                          {"변경 전", 220, "table_name before_values"},
                          {"변경 후", 220, "table_name after_values"}});
}

} // namespace

const CListTable<ChangeHistoryRow>& ShopChangeHistoryList()
{
    static const CListTable<R> table = HistoryTable("업체 변경 이력", "bp_SelectShopChangeHistory");
    return table;
}

const CListTable<ChangeHistoryRow>& CustomerChangeHistoryList()
{
    static const CListTable<R> table =
        HistoryTable("고객 변경 이력", "bp_SelectCustomerChangeHistory");
    return table;
}

std::unique_ptr<CReportRecord> MakeChangeHistoryRecord(const ChangeHistoryRow& r)
{
    // The database gives the server's time in UTC; the operator reads it in
    // the console's own.
    return std::make_unique<CRecordChangeHistory>(
        UtcTimestampToDateTime(r.tsChanged), r.strOperatorId.toString(),
        r.strDatabaseUser.toString(), r.strTable.toString(), r.nRowCode, r.strAction.toString(),
        r.strBeforeJson.toString(), r.strAfterJson.toString());
}
