/*
 * Fills a combo box with a leading item and then the categories in table order, each with its code
 * as item data.
 */
#include "common/CategoryChooser.h"

#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"

#include <QComboBox>

void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem,
                         const CategoryTable& categories)
{
    combo.clear();
    // The leading item carries 0, so by its data alone it cannot be told from a category with code
    // 0.
    combo.addItem(strLeadingItem, 0);
    for (const CATEGORY_DATA& category : categories)
        combo.addItem(category.strName, category.nCode);
    combo.setCurrentIndex(0);
}

void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem)
{
    FillCategoryChooser(combo, strLeadingItem,
                        theApp.m_pDoc ? theApp.m_pDoc->m_arrCategory : CategoryTable());
}
