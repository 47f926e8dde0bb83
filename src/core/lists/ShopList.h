#pragma once

#include "core/lists/ListTable.h"

// The shop list (bp_SelectShopData): one row per shop of the chosen category.
struct ShopRow
{
    int nShopCode;
    QStringView strShopName, strOwner, strPhone, strMobile;
    int nCategoryCode, nFee, nFeeUnit, nPoints, nPointsUnit;
    QStringView strAddress, strMemo, strAdText, strHomepage;
};
const CListTable<ShopRow>& ShopList();
std::unique_ptr<CReportRecord> MakeShopRecord(const ShopRow& row);
