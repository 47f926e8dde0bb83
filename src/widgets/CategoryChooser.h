#pragma once

#include "core/Categories.h"

#include <QString>

class QComboBox;

// Fills a category chooser: one leading item ("전체" in the ribbon, "선택" in
// the dialogs) with item data 0, then every category's name in table order
// with its code as item data; the leading item is selected. A category's
// position is thus its table index plus one.
void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem,
                         const CategoryTable& categories);
// The same from the console's table (only the leading item when there is
// none yet).
void FillCategoryChooser(QComboBox& combo, const QString& strLeadingItem);
