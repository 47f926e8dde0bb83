#pragma once

#include "core/lists/ListTable.h"

// One shop as its editor reads it (bp_GetShopData).
struct ShopDataRow
{
    int nShopCode;
    QStringView strShopName, strOwner, strPhone, strMobile;
    int nCategoryCode, nFee;
    int16_t nFeeUnit;
    int nPoints, nPointsUnit, nContentFee;
    QStringView strAddress, strMemo, strAdText, strHomepage, strImageUrl;
    int nMapY, nMapX;
};
const CListTable<ShopDataRow>& ShopDataList();
