#pragma once

#include <QString>
#include <functional>
#include <vector>

// One food category as the database lists it.
struct CATEGORY_DATA
{
    int nCode = 0; // 0 to 65535: the database's 2-byte code taken as unsigned
    QString strName;
};

using CategoryTable = std::vector<CATEGORY_DATA>;

// Where the category table of the running console is found. The console
// hands in its document's table (the application installs this at start);
// without a source, or while it has no table, there are no categories.
using CategorySource = std::function<const CategoryTable*()>;
void SetCategorySource(CategorySource source);
// The table of the installed source; an empty one when there is none.
const CategoryTable& CurrentCategoryTable();

// The name of the first category of the console's table with this code;
// empty when no category has it (or no table exists yet).
QString GetCategoryName(int nCode);
// The same over a given table.
QString GetCategoryName(const CategoryTable& categories, int nCode);
