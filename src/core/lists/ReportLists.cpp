#include "core/lists/ReportLists.h"

#include "core/records/RecordReportCall.h"
#include "core/records/RecordReportCash.h"

const CListTable<CallReportRow>& CallReportList()
{
    using R = CallReportRow;
    static const CListTable<R> table(
        "통화 통계", "bp_ReportCallList",
        {{"code", &R::nCode}, {"category_name", &R::strCategoryName}, {"call_count", &R::nCount}},
        {{"카테고리", 100, "category_name"}, {"건수", 60, "call_count"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeCallReportRecord(const CallReportRow& r)
{
    return std::make_unique<CRecordReportCall>(r.nCode, r.strCategoryName.toString(), r.nCount);
}

const CListTable<CashReportRow>& CashReportList()
{
    using R = CashReportRow;
    static const CListTable<R> table("결제 통계", "bp_ReportCashList",
                                     {{"code", &R::nCode},
                                      {"category_name", &R::strCategoryName},
                                      {"amount", &R::nAmount},
                                      {"payment_count", &R::nCount}},
                                     {{"카테고리", 100, "category_name"},
                                      {"건수", 60, "payment_count"},
                                      {"금액", 60, "amount"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeCashReportRecord(const CashReportRow& r)
{
    return std::make_unique<CRecordReportCash>(r.nCode, r.strCategoryName.toString(), r.nCount,
                                               r.nAmount);
}
