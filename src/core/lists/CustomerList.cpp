#include "core/lists/CustomerList.h"

#include "core/Timestamps.h"
#include "core/records/RecordCustomerInfo.h"

namespace {

// A NULL date shows empty rather than as the earliest date the console
// accepts.
QDate DateOrNone(const OptionalTimestamp& timestamp)
{
    return timestamp ? TimestampToDate(*timestamp) : QDate();
}

} // namespace

const CListTable<CustomerRow>& CustomerList()
{
    using R = CustomerRow;
    static const CListTable<R> table("고객 목록", "bp_SelectCustomer",
                                     {{"customer_code", &R::nCustomerCode},
                                      {"customer_name", &R::strName},
                                      {"mobile", &R::strMobile},
                                      {"use_count", &R::nUseCount},
                                      {"call_count", &R::nCallCount},
                                      {"point_balance", &R::nPoints},
                                      {"registered_at", &R::tsRegistered},
                                      {"last_used_at", &R::tsLastUsed},
                                      {"address", &R::strAddress},
                                      {"memo", &R::strMemo},
                                      {"email", &R::strEmail}},
                                     {{"코드", 40, "customer_code"},
                                      {"고객명", 70, "customer_name"},
                                      {"휴대폰", 110, "mobile"},
                                      {"이용건수", 60, "use_count", Qt::AlignRight},
                                      {"전화건수", 60, "call_count", Qt::AlignRight},
                                      {"적립금", 50, "point_balance", Qt::AlignRight},
                                      {"등록일", 100, "registered_at", Qt::AlignRight},
                                      {"최근이용일", 100, "last_used_at", Qt::AlignRight},
                                      {"주소", 140, "address"},
                                      {"메모", 200, "memo"},
                                      {"이메일", 140, "email"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeCustomerRecord(const CustomerRow& r)
{
    return std::make_unique<CRecordCustomerInfo>(
        r.nCustomerCode, r.strName, r.strMobile, r.nUseCount, r.nCallCount, r.nPoints,
        DateOrNone(r.tsRegistered), DateOrNone(r.tsLastUsed), r.strAddress, r.strMemo, r.strEmail);
}
