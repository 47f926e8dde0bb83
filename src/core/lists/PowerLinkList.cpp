#include "core/lists/PowerLinkList.h"

#include "core/Timestamps.h"
#include "core/records/RecordPowerLink.h"

const CListTable<PowerLinkRow>& PowerLinkList()
{
    using R = PowerLinkRow;
    static const CListTable<R> table("파워링크 목록", "bp_SelectPowerLink",
                                     {{"power_link_code", &R::nPowerLinkCode},
                                      {"shop_code", &R::nShopCode},
                                      {"shop_name", &R::strShopName},
                                      {"owner", &R::strOwner},
                                      {"category_code", &R::nCategoryCode},
                                      {"start_at", &R::tsStart},
                                      {"end_at", &R::tsEnd},
                                      {"advertise", &R::nAdvertise},
                                      {"ad_order", &R::nAdOrder}},
                                     {{"코드", 40, "shop_code"},
                                      {"업체명", 70, "shop_name"},
                                      {"대표자", 60, "owner"},
                                      {"카테고리", 50, "category_code"},
                                      {"시작일", 110, "start_at"},
                                      {"종료일", 110, "end_at"},
                                      {"광고여부", 40, "advertise", Qt::AlignHCenter},
                                      {"광고순서", 50, "ad_order"}});
    return table;
}

std::unique_ptr<CReportRecord> MakePowerLinkRecord(const PowerLinkRow& r)
{
    return std::make_unique<CRecordPowerLink>(
        r.nPowerLinkCode, r.nShopCode, r.strShopName.toString(), r.strOwner.toString(),
        r.nCategoryCode, TimestampToDateTime(r.tsStart), TimestampToDateTime(r.tsEnd), r.nAdvertise,
        r.nAdOrder);
}
