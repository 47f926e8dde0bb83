/*
 * Refills a combo box from a category table, clearing it first so that repeated calls don't pile
 * up items; the shorter overload passes the current table.
 */
#include "widgets/CategoryChooser.h"

#include <QComboBox>

void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem,
                         const CategoryTable& categories)
{
    combo.clear();
    combo.addItem(strLeadingItem, 0);
    for (const CATEGORY_DATA& category : categories)
        combo.addItem(category.strName, category.nCode);
    combo.setCurrentIndex(0);
}

void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem)
{
    FillCategoryChooser(combo, strLeadingItem, CurrentCategoryTable());
}
