#pragma once

#include <QString>
#include <vector>

// One food category as the database lists it.
struct CATEGORY_DATA
{
    int nCode = 0; // 0 to 65535: the database's 2-byte code taken as unsigned
    QString strName;
};

using CategoryTable = std::vector<CATEGORY_DATA>;

// The name of the first category of the document's table with this code;
// empty when no category has it (or no document exists yet).
QString GetCategoryName(int nCode);
// The same over a given table.
QString GetCategoryName(const CategoryTable& categories, int nCode);
