#include "core/lists/CallList.h"

#include "core/Timestamps.h"
#include "core/records/RecordCallList.h"

namespace {

using R = CallRow;

CListTable<R> CallTable(const char* list, const char* procedure, const char* party,
                        const char* partyName, const char* partyCaption)
{
    return CListTable<R>(list, procedure,
                         {{party, &R::nPartyCode},
                          {partyName, &R::strPartyName},
                          {"customer_phone", &R::strCustomerPhone},
                          {"shop_phone", &R::strShopPhone},
                          {"called_at", &R::tsCalled}},
                         {{"일시", 120, "called_at"},
                          {partyCaption, 100, partyName},
                          {"고객전화", 100, "customer_phone"},
                          {"업체전화", 100, "shop_phone"}});
}

} // namespace

const CListTable<CallRow>& ShopCallList()
{
    static const CListTable<R> table =
        CallTable("업체 통화내역", "bp_SelectCallList", "customer_code", "customer_name", "고객명");
    return table;
}

const CListTable<CallRow>& CustomerCallList()
{
    static const CListTable<R> table =
        CallTable("고객 통화내역", "bp_SelectCustomerCallList", "shop_code", "shop_name", "업체명");
    return table;
}

std::unique_ptr<CReportRecord> MakeCallRecord(const CallRow& r)
{
    return std::make_unique<CRecordCallList>(
        r.nPartyCode, TimestampToDateTime(r.tsCalled), r.strPartyName.toString(),
        r.strCustomerPhone.toString(), r.strShopPhone.toString());
}
