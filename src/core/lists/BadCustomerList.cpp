#include "core/lists/BadCustomerList.h"

#include "core/Timestamps.h"
#include "core/records/RecordFindBadCustomer.h"

namespace {

using R = BadCustomerRow;

CListTable<R> CustomerTable(const char* list, const char* procedure, const char* text,
                            const char* whenCaption, const char* textCaption)
{
    return CListTable<R>(list, procedure,
                         {{"customer_code", &R::nCustomerCode},
                          {"customer_name", &R::strName},
                          {"mobile", &R::strPhone},
                          {text, &R::strText},
                          {"registered_at", &R::tsRegistered}},
                         {{whenCaption, 120, "registered_at"},
                          {"고객명", 80, "customer_name"},
                          {"고객전화", 100, "mobile"},
                          {textCaption, 150, text}});
}

} // namespace

const CListTable<BadCustomerRow>& FoundCustomerList()
{
    static const CListTable<R> table =
        CustomerTable("불량고객 등록 검색", "bp_FindCustomer", "memo", "고객등록일", "메모");
    return table;
}

const CListTable<BadCustomerRow>& BadCustomerList()
{
    static const CListTable<R> table =
        CustomerTable("불량고객 목록", "bp_SelectBadCustomer", "reason", "등록일시", "등록사유");
    return table;
}

std::unique_ptr<CReportRecord> MakeBadCustomerRecord(const BadCustomerRow& r)
{
    return std::make_unique<CRecordFindBadCustomer>(
        r.nCustomerCode, TimestampToDateTime(r.tsRegistered), r.strName.toString(),
        r.strPhone.toString(), r.strText.toString());
}
