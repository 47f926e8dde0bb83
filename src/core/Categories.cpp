/*
 * Finds category names through one process-wide source function, asked again at each lookup, so a
 * replaced table is seen at once.
 */
#include "core/Categories.h"

namespace {

CategorySource& InstalledSource()
{
    // A function-local static exists from its first use, so a global object's constructor can
    // install the source during static initialisation.
    static CategorySource source;
    return source;
}

} // namespace

void SetCategorySource(CategorySource source)
{
    InstalledSource() = std::move(source);
}

const CategoryTable& CurrentCategoryTable()
{
    static const CategoryTable none;
    const CategorySource& source = InstalledSource();
    const CategoryTable* table = source ? source() : nullptr;
    return table ? *table : none;
}

QString GetCategoryName(const CategoryTable& categories, int nCode)
{
    for (const CATEGORY_DATA& category : categories) {
        if (category.nCode == nCode)
            return category.strName;
    }
    return QString();
}

QString GetCategoryName(int nCode)
{
    return GetCategoryName(CurrentCategoryTable(), nCode);
}
