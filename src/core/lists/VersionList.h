#pragma once

#include "core/lists/ListTable.h"

// What the database asks of the console (bp_GetVersion): the version it
// requires and the server's clock, one row, read before the login.
struct VersionRow
{
    int16_t nVersion;
    OptionalTimestamp tsServerTime;
};
const CListTable<VersionRow>& VersionList();
