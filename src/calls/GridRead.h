#pragma once

#include "core/ListReader.h"

#include <functional>

class CReportGrid;

// Reads a grid's list through the session's list reader (off the window's
// thread) and shows it in place of what the grid showed, the operator's
// place kept. Returns at once; `then` runs on the window's thread once the
// grid shows the new rows, with `read` true, or once the read was cancelled,
// with `read` false: the grid then still shows what it showed before. It is
// not called when the grid has gone meanwhile, nor when a later change of
// the grid's rows came first. A failed call leaves the grid empty, its
// diagnostics shown. With ReturnValue::Read the procedure's value is read
// too and handed to `then` (0 when the call failed). A read for a window
// that closes meanwhile ends. A press's handler (ConnectOnePress) that
// reads a list lasts until `then` has run.
// `columns` is the list's table (core/lists/, lives for the process): what
// is bound, and the names the result must have (a result of other columns
// fails, its rows unread).
using RowMaker = std::function<std::unique_ptr<CReportRecord>(const CStatement&)>;
using GridReadDone = std::function<void(bool read, int returnValue)>;
enum class ReturnValue
{
    Ignored,
    Read,
};
void ReadIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                  RowMaker makeRecord, GridReadDone then = {},
                  ReturnValue value = ReturnValue::Ignored);
// The same for a list's next page: the rows come after those the grid
// shows, which stay (a failed call adds none).
void ReadMoreIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                      RowMaker makeRecord, GridReadDone then = {},
                      ReturnValue value = ReturnValue::Ignored);
