#pragma once

#include "core/lists/ListTable.h"

// A shop's menu groups (bp_SelectMenuGroup), for the group editor's grid
// and the menu editor's chooser.
struct MenuGroupRow
{
    int nGroupCode;
    QStringView strGroupName;
    int nOrder;
};
const CListTable<MenuGroupRow>& MenuGroupList();
std::unique_ptr<CReportRecord> MakeMenuGroupRecord(const MenuGroupRow& row);
