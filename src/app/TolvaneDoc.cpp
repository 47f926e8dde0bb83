#include "app/TolvaneDoc.h"

#include "core/lists/CategoryList.h"
#include "core/lists/TableRows.h"
#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"
#include "widgets/MessageBox.h"

#include <cstdint>

bool CTolvaneDoc::OnNewDocument()
{
    LoadCategories();
    return true;
}

void CTolvaneDoc::LoadCategories()
{
    // A second load (a new document) replaces the table instead of adding
    // every category again.
    CategoryTable categories;
    const CListTable<CategoryRow>& list = CategoryList();
    const bool read = ReadTableRows(
        ApplicationSession(), list, ProcedureCall(list.Procedure()),
        [&categories](const CategoryRow& row) {
            categories.push_back({int(uint16_t(row.nCode)), row.strName.toString()});
            return true;
        },
        TableCall::Direct);
    if (!read) {
        ShowMessageBox(QStringLiteral("ERROR - bp_InitCategory"));
        return;
    }
    m_arrCategory = std::move(categories);
}
