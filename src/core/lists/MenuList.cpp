#include "core/lists/MenuList.h"

#include "core/records/RecordMenu.h"

const CListTable<MenuRow>& MenuList()
{
    using R = MenuRow;
    static const CListTable<R> table(
        "메뉴 목록", "bp_SelectMenu",
        {{"menu_code", &R::nMenuCode},
         {"shop_code", &R::nShopCode},
         {"menu_number", &R::nMenuNumber},
         {"menu_name", &R::strMenuName},
         {"price", &R::nPrice},
         {"image_url", &R::strImageUrl},
         {"group_code", &R::nGroupCode},
         {"group_name", &R::strGroupName}},
        // The number's cell carries the camera of an item with a picture.
        {{"No", 40, "menu_number image_url"},
         {"그룹명", 60, "group_name"},
         {"메뉴명", 100, "menu_name"},
         {"금액", 100, "price"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeMenuRecord(const MenuRow& r)
{
    return std::make_unique<CRecordMenu>(r.nMenuCode, r.nShopCode, r.nMenuNumber, r.nGroupCode,
                                         r.strGroupName.toString(), r.strMenuName.toString(),
                                         r.nPrice, r.strImageUrl.toString());
}
