#pragma once

#include "core/lists/ListTable.h"

// The food categories (bp_InitCategory), read once at start-up.
struct CategoryRow
{
    int16_t nCode;
    QStringView strName;
};
const CListTable<CategoryRow>& CategoryList();
