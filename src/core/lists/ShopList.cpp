#include "core/lists/ShopList.h"

#include "core/records/RecordShopInfo.h"

const CListTable<ShopRow>& ShopList()
{
    using R = ShopRow;
    static const CListTable<R> table(
        "업체 목록", "bp_SelectShopData",
        {{"shop_code", &R::nShopCode},
         {"shop_name", &R::strShopName},
         {"owner", &R::strOwner},
         {"phone", &R::strPhone},
         {"mobile", &R::strMobile},
         {"category_code", &R::nCategoryCode},
         {"fee", &R::nFee},
         {"fee_unit", &R::nFeeUnit},
         {"points", &R::nPoints},
         {"points_unit", &R::nPointsUnit},
         {"content_fee", ColumnType::Long}, // the editor's; the list shows none
         {"address", &R::strAddress},
         {"memo", &R::strMemo},
         {"ad_text", &R::strAdText},
         {"homepage", &R::strHomepage}},
        {{"코드", 40, "shop_code"},
         {"업체명", 70, "shop_name"},
         {"대표자", 60, "owner"},
         {"대표전화", 110, "phone"},
         {"휴대폰", 110, "mobile"},
         {"카테고리", 50, "category_code"}, // the category's name
         {"수수료", 50, "fee fee_unit"},
         {"고객적립", 50, "points points_unit"},
         {"주소", 140, "address"},
         {"메모", 200, "memo"},
         {"광고문구", 200, "ad_text"},
         {"홈페이지", 200, "homepage"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeShopRecord(const ShopRow& r)
{
    return std::make_unique<CRecordShopInfo>(
        r.nShopCode, r.strShopName, r.strOwner, r.strPhone, r.strMobile, r.nCategoryCode, r.nFee,
        r.nFeeUnit, r.nPoints, r.nPointsUnit, r.strAddress, r.strMemo, r.strAdText, r.strHomepage);
}
