#include "core/lists/ShopDataList.h"

const CListTable<ShopDataRow>& ShopDataList()
{
    using R = ShopDataRow;
    static const CListTable<R> table("업체 정보", "bp_GetShopData",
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
                                      {"content_fee", &R::nContentFee},
                                      {"address", &R::strAddress},
                                      {"memo", &R::strMemo},
                                      {"ad_text", &R::strAdText},
                                      {"homepage", &R::strHomepage},
                                      {"image_url", &R::strImageUrl},
                                      {"map_y", &R::nMapY},
                                      {"map_x", &R::nMapX}});
    return table;
}
