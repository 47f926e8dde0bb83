#pragma once

#include "core/lists/ListTable.h"

#include <QStringList>

#include <optional>

// What the operator is told when the driver's columns differ from the
// list's table (count, or a name other than case): the list, the procedure
// and the first column that differs (its position, the name the console
// knows and the name the server sent). Nothing when they agree.
std::optional<QString> ListColumnsMismatch(const CListColumns& list,
                                           const QStringList& driverNames);

// Whether the result the list's procedure just gave on `statement` has the
// table's columns. Asked of the driver once per list in the process (the
// first read that succeeds); a mismatch is logged and told the operator
// (held for the window's thread on the reader's) and asked again at the
// next read, which then shows no rows rather than wrong ones.
bool ResultHasListColumns(const CStatement& statement, const CListColumns& list);
