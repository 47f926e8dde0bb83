#include "app/TolvaneDoc.h"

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
    CStatement statement(ApplicationSession());
    statement.BindColumns({ColumnType::Short, ColumnType::Text});
    const int rc = ApplicationSession().ExecuteProcedureDirect(
        statement, ProcedureCall(QStringLiteral("bp_InitCategory")));
    if (!CDatabaseSession::RowCallSucceeded(rc)) {
        statement.Close();
        ShowMessageBox(QStringLiteral("ERROR - bp_InitCategory"));
        return;
    }
    // A second load (a new document) replaces the table instead of adding
    // every category again.
    CategoryTable categories;
    while (statement.Fetch())
        categories.push_back({int(uint16_t(statement.Short(1))), statement.Text(2)});
    statement.Close();
    m_arrCategory = std::move(categories);
}
