#include "core/lists/MenuGroupList.h"

#include "core/records/RecordGroupMenu.h"

const CListTable<MenuGroupRow>& MenuGroupList()
{
    using R = MenuGroupRow;
    static const CListTable<R> table("메뉴 그룹", "bp_SelectMenuGroup",
                                     {{"group_code", &R::nGroupCode},
                                      {"group_name", &R::strGroupName},
                                      {"group_order", &R::nOrder}},
                                     {{"순서", 50, "group_order"}, {"그룹명", 120, "group_name"}});
    return table;
}

std::unique_ptr<CReportRecord> MakeMenuGroupRecord(const MenuGroupRow& r)
{
    return std::make_unique<CRecordGroupMenu>(r.nGroupCode, r.strGroupName.toString(), r.nOrder);
}
