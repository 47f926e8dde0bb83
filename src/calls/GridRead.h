#pragma once

#include "core/ListReader.h"

class CReportGrid;

// Reads a grid's list through the session's list reader (off the window's
// thread) and shows it in place of what the grid showed, the operator's
// place kept. False when the read was cancelled: the grid then still shows
// what it showed before. A failed call leaves the grid empty, its
// diagnostics shown. With `returnValue`, the procedure's value is read too
// (0 when the call failed). A read for a window that closes meanwhile ends.
// `columns` is the list's table (core/lists/): what is bound, and the names
// the result must have (a result of other columns fails, its rows unread).
using RowMaker = std::function<std::unique_ptr<CReportRecord>(const CStatement&)>;
bool ReadIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                  RowMaker makeRecord, int* returnValue = nullptr);
// The same for a list's next page: the rows come after those the grid
// shows, which stay (a failed call adds none).
bool ReadMoreIntoGrid(CReportGrid& grid, ProcedureCall call, const CListColumns& columns,
                      RowMaker makeRecord, int* returnValue = nullptr);
