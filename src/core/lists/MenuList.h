#pragma once

#include "core/lists/ListTable.h"

// A shop's menu items (bp_SelectMenu).
struct MenuRow
{
    int nMenuCode, nShopCode, nMenuNumber;
    QStringView strMenuName;
    int nPrice;
    QStringView strImageUrl;
    int nGroupCode;
    QStringView strGroupName;
};
const CListTable<MenuRow>& MenuList();
std::unique_ptr<CReportRecord> MakeMenuRecord(const MenuRow& row);
