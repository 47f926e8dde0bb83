#include "core/lists/VersionList.h"

const CListTable<VersionRow>& VersionList()
{
    using R = VersionRow;
    static const CListTable<R> table(
        "버전", "bp_GetVersion", {{"version", &R::nVersion}, {"server_time", &R::tsServerTime}});
    return table;
}
