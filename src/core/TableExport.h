#pragma once

#include "core/report/ReportTable.h"

#include <QByteArray>
#include <QString>

// A grid's table as the files and the clipboard text the operator takes it
// away in.

// CSV that a spreadsheet program opens with Korean text intact: UTF-8 with a
// byte-order mark, the header line first, lines ended by CR LF, and a field
// quoted (its quotes doubled) when it holds a comma, a quote or a line break.
// Numbers are written as shown; a text that a spreadsheet would run as a
// formula ("=…", "+…", "@…", "-" before anything but a figure) gets a
// leading apostrophe.
QByteArray FormatCsv(const CReportTable& table);

// The rows (no header) as tab-separated text, one row per line, for pasting
// into a spreadsheet or a message; formula-like texts are kept text as in
// the CSV.
QString FormatTabSeparated(const CReportTable& table);

// The most rows and columns an XLSX sheet holds, its header row included.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;
// The most characters an XLSX cell holds; longer texts are cut there.
constexpr int kXlsxMaxCellText = 32767;

// Write the table to `strPath`, replacing a file that is there only once the
// new one is complete. False when it cannot be written, with a Korean
// message for the operator in *pstrError that says why (SaveFailure.h).
bool WriteCsvFile(const CReportTable& table, const QString& strPath, QString* pstrError);
// One sheet: the header row in bold and kept in view, number cells and
// figures as numbers with a number format that shows them as the grid does
// ("1,500", "1,500원", "5%"), every other cell as its text.
bool WriteXlsxFile(const CReportTable& table, const QString& strPath, QString* pstrError);
