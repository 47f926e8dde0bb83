#pragma once

#include <QString>

class CReportGrid;

// Marks `grid` as a list of customers' personal data named `strList` (the
// list an access record names): without the `export` right its saves and
// copies of several rows are disabled, the right named; with it, each asks
// the operator's reason (CExportReasonDialog), records the export through
// bp_RecordExport and only then writes the file or fills the clipboard. A
// refused or failed record takes nothing, and says why.
void GuardPersonalData(CReportGrid* grid, const QString& strList);
