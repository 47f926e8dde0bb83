#include "app/TolvaneDoc.h"

#include "core/lists/CategoryList.h"
#include "core/lists/ListColumnCheck.h"
#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"
#include "db/Statement.h"
#include "widgets/MessageBox.h"

#include <cstdint>

bool CTolvaneDoc::OnNewDocument()
{
    LoadCategories();
    return true;
}

void CTolvaneDoc::LoadCategories()
{
    const CListTable<CategoryRow>& list = CategoryList();
    CStatement statement(ApplicationSession());
    statement.BindColumns(list.Types());
    const int rc =
        ApplicationSession().ExecuteProcedureDirect(statement, ProcedureCall(list.Procedure()));
    if (!CDatabaseSession::RowCallSucceeded(rc) || !ResultHasListColumns(statement, list)) {
        statement.Close();
        ShowMessageBox(QStringLiteral("ERROR - bp_InitCategory"));
        return;
    }
    // A second load (a new document) replaces the table instead of adding
    // every category again.
    CategoryTable categories;
    while (statement.Fetch()) {
        const CategoryRow row = list.Read(statement);
        categories.push_back({int(uint16_t(row.nCode)), row.strName.toString()});
    }
    statement.Close();
    m_arrCategory = std::move(categories);
}
