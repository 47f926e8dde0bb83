/*
 * Looks a category name up by a linear search, either in a given table or in the one the
 * application's document holds.
 */
#include "common/Categories.h"

#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"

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
    if (!theApp.m_pDoc)
        return QString();
    return GetCategoryName(theApp.m_pDoc->m_arrCategory, nCode);
}
