#include "core/TableExport.h"

#include "core/SaveFailure.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace {

void AppendCsvField(QString& line, const QString& field)
{
    static const QString kQuote = QStringLiteral("\"");
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n'))) {
        line += field;
        return;
    }
    line += kQuote;
    line += QString(field).replace(kQuote, QStringLiteral("\"\""));
    line += kQuote;
}

void AppendCsvLine(QString& text, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        AppendCsvField(text, fields.at(i));
    }
    text += QStringLiteral("\r\n");
}

// Writes `bytes` to `strPath` through a temporary file beside it, so that a
// failure half-way never leaves a cut file, nor destroys the one that was
// there.
bool SaveBytes(const QString& strPath, const QByteArray& bytes, QString* pstrError)
{
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning().noquote() << "cannot save" << strPath << ":" << file.errorString();
        if (pstrError)
            *pstrError = SaveFailureMessage(strPath, file.error());
        return false;
    }
    return true;
}

bool Fail(QString* pstrError, const QString& strMessage)
{
    if (pstrError)
        *pstrError = strMessage;
    return false;
}

// A cell's text as libxlsxwriter takes it. A sheet writes control characters
// as "_xHHHH_", and Excel decodes every such sequence, so one the text holds
// itself is escaped ("_x005F_" is the underscore) or it would come back as
// another character; libxlsxwriter leaves that to its caller. A longer text
// than a cell holds is refused whole (libxlsxwriter counts code points): the
// cell keeps what fits rather than losing the sheet.
QByteArray XlsxText(const QString& strText)
{
    static const QRegularExpression kEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString text = strText;
    if (text.contains(QLatin1String("_x")))
        text.replace(kEscape, QStringLiteral("_x005F_\\1"));
    if (text.size() <= kXlsxMaxCellText)
        return text.toUtf8();
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= kXlsxMaxCellText)
        return text.toUtf8();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                             kXlsxMaxCellText)
        .toUtf8();
}

struct WorkbookCloser
{
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// The workbook goes to a temporary file first: libxlsxwriter writes the file
// itself, by name, and only when it is closed.
bool WriteWorkbook(const CReportTable& table, const QString& strFile)
{
    lxw_workbook_options options = {};
    // Rows are written in order, so memory stays flat however long the list.
    options.constant_memory = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(strFile);
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(fileName.constData(), &options));
    if (!workbook)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
    lxw_format* bold = workbook_add_format(workbook.get());
    // One number format per way the grid writes a figure: the grid shows
    // numbers without decimals; so does the sheet, however large the
    // number, with the grid's thousands separators and units where it has
    // them. A percent is the sheet's own (5% is 0.05), so that it works in
    // a formula as it reads.
    struct NumberFormat
    {
        CReportTableCell::Figure figure;
        const char* format;
        lxw_format* cell;
    } formats[] = {
        {CReportTableCell::Figure::None, "0", nullptr},
        {CReportTableCell::Figure::Grouped, "#,##0", nullptr},
        {CReportTableCell::Figure::Won, "#,##0\"\xEC\x9B\x90\"", nullptr}, // #,##0"원"
        {CReportTableCell::Figure::Percent, "#,##0%", nullptr},
    };
    if (!sheet || !bold)
        return false;
    format_set_bold(bold);
    for (NumberFormat& format : formats) {
        format.cell = workbook_add_format(workbook.get());
        if (!format.cell)
            return false;
        format_set_num_format(format.cell, format.format);
    }
    auto formatOf = [&formats](CReportTableCell::Figure figure) {
        for (const NumberFormat& format : formats) {
            if (format.figure == figure)
                return format.cell;
        }
        return formats[0].cell;
    };

    bool ok = true;
    for (size_t column = 0; column < table.columnWidths.size(); ++column) {
        // Excel's width unit is about 7 pixels, one digit of its default font.
        const double width = std::max(table.columnWidths[column], 0) / 7.0;
        ok = ok && worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                                        std::max(width, 4.0), nullptr) == LXW_NO_ERROR;
    }
    for (qsizetype column = 0; column < table.header.size(); ++column) {
        ok = ok && worksheet_write_string(sheet, 0, lxw_col_t(column),
                                          XlsxText(table.header.at(column)).constData(),
                                          bold) == LXW_NO_ERROR;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    for (size_t row = 0; ok && row < table.rows.size(); ++row) {
        const std::vector<CReportTableCell>& cells = table.rows[row];
        for (size_t column = 0; ok && column < cells.size(); ++column) {
            const CReportTableCell& cell = cells[column];
            const lxw_row_t sheetRow = lxw_row_t(row + 1);
            if (cell.bNumber) {
                const double value = cell.figure == CReportTableCell::Figure::Percent
                                         ? cell.dValue / 100.0
                                         : cell.dValue;
                ok = worksheet_write_number(sheet, sheetRow, lxw_col_t(column), value,
                                            formatOf(cell.figure)) == LXW_NO_ERROR;
            } else if (!cell.strText.isEmpty()) {
                ok = worksheet_write_string(sheet, sheetRow, lxw_col_t(column),
                                            XlsxText(cell.strText).constData(),
                                            nullptr) == LXW_NO_ERROR;
            }
        }
    }
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        qWarning().noquote() << "cannot write workbook:" << lxw_strerror(closed);
    return ok && closed == LXW_NO_ERROR;
}

// A text a spreadsheet would take for a formula (customer-typed memos and
// names reach these files and the clipboard) is written with a leading
// apostrophe, which the spreadsheet shows as text. Texts that are figures
// ("-1,234") stay as they are: a minus before digits is no formula.
QString SpreadsheetText(const CReportTableCell& cell)
{
    const QString& text = cell.strText;
    if (cell.bNumber || text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') &&
        first != QLatin1Char('@') && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return text;
    bool figure = false;
    QString(text).remove(QLatin1Char(',')).toDouble(&figure);
    return figure ? text : QLatin1Char('\'') + text;
}

} // namespace

QByteArray FormatCsv(const CReportTable& table)
{
    QString text;
    AppendCsvLine(text, table.header);
    QStringList fields;
    for (const std::vector<CReportTableCell>& cells : table.rows) {
        fields.clear();
        for (const CReportTableCell& cell : cells)
            fields << SpreadsheetText(cell);
        AppendCsvLine(text, fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString FormatTabSeparated(const CReportTable& table)
{
    QString text;
    for (const std::vector<CReportTableCell>& cells : table.rows) {
        for (size_t column = 0; column < cells.size(); ++column) {
            if (column > 0)
                text += QLatin1Char('\t');
            // A tab or a line break inside a cell would split it into two
            // cells or rows where it is pasted: it becomes a space.
            QString cellText = SpreadsheetText(cells[column]);
            cellText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            for (QChar& c : cellText) {
                if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    c = QLatin1Char(' ');
            }
            text += cellText;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

bool WriteCsvFile(const CReportTable& table, const QString& strPath, QString* pstrError)
{
    return SaveBytes(strPath, FormatCsv(table), pstrError);
}

bool WriteXlsxFile(const CReportTable& table, const QString& strPath, QString* pstrError)
{
    if (table.rows.size() + 1 > size_t(kXlsxMaxRows)) {
        return Fail(pstrError, QStringLiteral("엑셀 파일에는 %1행까지만 저장할 수 있습니다. "
                                              "CSV로 저장하십시오.")
                                   .arg(QLocale(QLocale::English).toString(kXlsxMaxRows - 1)));
    }
    if (table.header.size() > kXlsxMaxColumns) {
        return Fail(pstrError, QStringLiteral("엑셀 파일에는 %1열까지만 저장할 수 있습니다. "
                                              "CSV로 저장하십시오.")
                                   .arg(QLocale(QLocale::English).toString(kXlsxMaxColumns)));
    }
    // Open the destination first: a folder that cannot be written is told
    // before the whole workbook is made.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "cannot save" << strPath << ":" << file.errorString();
        return Fail(pstrError, SaveFailureMessage(strPath, file.error()));
    }
    QTemporaryFile workbookFile(QDir(QDir::tempPath()).filePath("tolvane-XXXXXX.xlsx"));
    QFile written;
    bool ok = workbookFile.open();
    if (ok) {
        workbookFile.close();
        ok = WriteWorkbook(table, workbookFile.fileName());
    }
    if (ok) {
        written.setFileName(workbookFile.fileName());
        ok = written.open(QIODevice::ReadOnly);
    }
    if (ok) {
        const QByteArray bytes = written.readAll();
        ok = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!ok) {
        qWarning().noquote() << "cannot save" << strPath << ":" << file.errorString()
                             << written.errorString();
        const QFileDevice::FileError error =
            file.error() != QFileDevice::NoError ? file.error() : workbookFile.error();
        file.cancelWriting();
        return Fail(pstrError, SaveFailureMessage(strPath, error));
    }
    return true;
}
