#include "core/lists/CategoryList.h"

const CListTable<CategoryRow>& CategoryList()
{
    using R = CategoryRow;
    static const CListTable<R> table("카테고리", "bp_InitCategory",
                                     {{"code", &R::nCode}, {"name", &R::strName}});
    return table;
}
