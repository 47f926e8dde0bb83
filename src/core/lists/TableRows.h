#pragma once

#include "core/lists/ListColumnCheck.h"
#include "core/lists/ListTable.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"

// How a short read on the window's thread calls its procedure.
enum class TableCall
{
    Rows,         // ExecuteProcedure
    RowsAndValue, // ExecuteProcedureReturnRows: the procedure's value beside its rows
    Direct,       // ExecuteProcedureDirect: once, no diagnostics, no reconnection
};

// Reads a short list on the window's thread through its table: binds the
// table's types, makes `call`, checks the result's names and hands each row
// to `each` until it returns false. False when the call failed or its
// columns were not the list's (no row is handed on then).
template <class Row, class Each>
bool ReadTableRows(CDatabaseSession& session, const CListTable<Row>& list,
                   const ProcedureCall& call, Each each, TableCall how = TableCall::Rows)
{
    CStatement statement(session);
    statement.BindColumns(list.Types());
    const int rc = how == TableCall::Direct ? session.ExecuteProcedureDirect(statement, call)
                   : how == TableCall::RowsAndValue
                       ? session.ExecuteProcedureReturnRows(statement, call)
                       : session.ExecuteProcedure(statement, call);
    const bool read =
        CDatabaseSession::RowCallSucceeded(rc) && ResultHasListColumns(statement, list);
    if (read) {
        while (statement.Fetch() && each(list.Read(statement))) {
        }
    }
    statement.Close();
    return read;
}
