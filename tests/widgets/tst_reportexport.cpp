// Taking a grid's content away: saved as CSV and XLSX and read back by other
// readers (Python's csv module and openpyxl), copied to the clipboard, the
// context menu's commands and keys, the folder a save starts in, and a file
// that cannot be written.
#include "core/TableExport.h"
#include "core/records/RecordCashList.h"
#include "core/records/RecordShopInfo.h"
#include "core/report/ReportRecordItemDateTime.h"
#include "widgets/FileDialog.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

class CFixtureRecord : public CReportRecord
{
public:
    CFixtureRecord(const QString& strName, double dAmount, const QDateTime& dtWhen,
                   const QString& strNote, const QString& strSecret)
    {
        AddText(strName);
        AddNumber(dAmount);
        AddDateTime(dtWhen);
        AddText(strNote);
        AddText(strSecret);
    }
};

enum Column
{
    Name,
    Amount,
    When,
    Note,
    Secret, // hidden
};

// Korean text, a comma, quotes, a line break, a tab, a negative number, an
// empty cell and a number with decimals the grid does not show; sorted by
// amount, largest first, with the note column dragged to the front, and
// filtered so that the last record is not shown.
std::unique_ptr<CReportGrid> MakeGrid()
{
    auto grid = std::make_unique<CReportGrid>();
    grid->setWindowTitle(QStringLiteral("업체 목록"));
    grid->AddColumn(Name, QStringLiteral("업체명"), 120, false);
    grid->AddColumn(Amount, QStringLiteral("금액"), 80, false, true, true, Qt::AlignRight);
    grid->AddColumn(When, QStringLiteral("일시"), 140, false);
    grid->AddColumn(Note, QStringLiteral("메모, \"비고\""), 160, false);
    grid->AddColumn(Secret, QStringLiteral("비밀"), 80, false, true, false);
    const QDateTime when({2024, 2, 1}, {9, 30});
    grid->AddRecord<CFixtureRecord>(QStringLiteral("김치찌개"), 8000, when,
                                    QStringLiteral("맵게, \"특\""), QStringLiteral("x"));
    grid->AddRecord<CFixtureRecord>(QStringLiteral("된장찌개"), -1500, when.addDays(1),
                                    QStringLiteral("두 줄\r\n메모"), QStringLiteral("x"));
    grid->AddRecord<CFixtureRecord>(QStringLiteral("부대찌개"), 1234567.6, when.addDays(2),
                                    QStringLiteral("탭\t구분"), QStringLiteral("x"));
    grid->AddRecord<CFixtureRecord>(QStringLiteral("순두부찌개"), 0, when.addDays(3), QString(),
                                    QStringLiteral("x"));
    grid->AddRecord<CFixtureRecord>(QStringLiteral("비빔밥"), 5, when, QStringLiteral("밥"),
                                    QStringLiteral("찌개"));
    grid->SetFilterText(QStringLiteral("찌개"));
    grid->Populate();
    grid->horizontalHeader()->setSortIndicator(Amount, Qt::DescendingOrder);
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(Note), 0);
    grid->resize(700, 300);
    return grid;
}

// What the grid shows, read through the view as the operator sees it: the
// header's sections in visual order without the hidden ones, and the rows of
// the view's model. Numbers are marked by their column.
struct Shown
{
    QStringList header;
    QList<QStringList> rows;
    QList<bool> numberColumns;
};

Shown ReadShown(const CReportGrid& grid, const QList<int>& rows = {})
{
    Shown shown;
    const QHeaderView* header = grid.horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        columns << column;
        shown.header << grid.model()->headerData(column, Qt::Horizontal).toString();
        shown.numberColumns << (column == Amount);
    }
    QList<int> wanted = rows;
    if (wanted.isEmpty()) {
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            wanted << row;
    }
    for (int row : wanted) {
        QStringList cells;
        for (int column : columns)
            cells << grid.model()->index(row, column).data().toString();
        shown.rows << cells;
    }
    return shown;
}

// Runs a Python reader of the file and gives back what it printed as JSON.
QJsonArray ReadWithPython(const char* script, const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

const char kReadCsv[] = R"(
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    print(json.dumps(list(csv.reader(f))))
)";

// Texts are decoded as Excel does: a sheet's text holds a control
// character (the CR of a CR LF) as "_x000D_", which this openpyxl leaves
// as it is.
const char kReadXlsx[] = R"(
import json, sys, openpyxl
from openpyxl.utils.escape import unescape
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[unescape(c.value) if isinstance(c.value, str) else c.value for c in row]
                  for row in sheet.iter_rows()]))
)";

// The values of the first column below the header, each with its number
// format.
const char kReadXlsxNumbers[] = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value, c.number_format] for c in sheet["A"][1:]]))
)";

// Every cell below the header as [value, number format].
const char kReadXlsxCells[] = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[[c.value, c.number_format] for c in row] for row in sheet.iter_rows(min_row=2)]))
)";

QStringList JsonRow(const QJsonValue& value)
{
    QStringList cells;
    for (const QJsonValue& cell : value.toArray())
        cells << cell.toString();
    return cells;
}

// The menu the grid opens on a right click in its rows: its entries and
// whether each is enabled; `choice`, when enabled, is chosen, otherwise the
// menu is closed.
QList<QPair<QString, bool>> UseContextMenu(CReportGrid& grid, const QString& choice)
{
    QList<QPair<QString, bool>> entries;
    QTimer::singleShot(0, &grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            entries << qMakePair(action->text(), action->isEnabled());
            if (action->text() == choice && action->isEnabled())
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
    const QPoint at = grid.visualRect(grid.model()->index(0, Name)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
    return entries;
}

void SelectRows(CReportGrid& grid, const QList<int>& rows)
{
    grid.clearSelection();
    for (int row : rows) {
        grid.selectionModel()->select(grid.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csvIsWhatTheGridShows()
    {
        auto grid = MakeGrid();
        const Shown shown = ReadShown(*grid);
        // The fixture itself: four rows, sorted and filtered, note first.
        QCOMPARE(shown.header,
                 (QStringList{QStringLiteral("메모, \"비고\""), QStringLiteral("업체명"),
                              QStringLiteral("금액"), QStringLiteral("일시")}));
        QCOMPARE(shown.rows.size(), 4);
        QCOMPARE(shown.rows.first().at(2), QStringLiteral("1234568"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("목록.csv"));
        QString error;
        QVERIFY(WriteCsvFile(grid->GetShownTable(), path, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Every line ends with CR LF; the line break inside a note is kept
        // inside its quoted field.
        QCOMPARE(bytes.count("\r\n"), 1 + 4 + 1);
        QVERIFY(bytes.contains(QStringLiteral("\"두 줄\r\n메모\"").toUtf8()));
        QVERIFY(bytes.contains(QStringLiteral("\"맵게, \"\"특\"\"\"").toUtf8()));

        const QJsonArray read = ReadWithPython(kReadCsv, path);
        QCOMPARE(read.size(), 1 + shown.rows.size());
        QCOMPARE(JsonRow(read.at(0)), shown.header);
        for (int row = 0; row < shown.rows.size(); ++row)
            QCOMPARE(JsonRow(read.at(row + 1)), shown.rows.at(row));
    }

    // Texts a spreadsheet would run as formulas stay text, in the CSV and
    // in what a copy puts on the clipboard; figures and numbers do not
    // change.
    void formulasStayText()
    {
        const struct
        {
            QString text;
            bool number;
            QString written; // in the CSV
            QString copied;
        } cases[] = {
            {"=HYPERLINK(\"http://x\")", false, "\"'=HYPERLINK(\"\"http://x\"\")\"",
             "'=HYPERLINK(\"http://x\")"},
            {"+82 10", false, "'+82 10", "'+82 10"},
            {"@SUM(A1)", false, "'@SUM(A1)", "'@SUM(A1)"},
            {"-cmd", false, "'-cmd", "'-cmd"},
            {"\t=1+1", false, "'\t=1+1", "' =1+1"},
            {"-1,234", false, "\"-1,234\"", "-1,234"}, // quoted for its comma only
            {"-5", true, "-5", "-5"},
            {"맛있는 =메뉴", false, "맛있는 =메뉴", "맛있는 =메뉴"},
        };
        for (const auto& c : cases) {
            CReportTable table;
            table.header = QStringList{QStringLiteral("메모")};
            table.rows.push_back({CReportTableCell{c.text, c.number, c.text.toDouble()}});
            const QString csv = QString::fromUtf8(FormatCsv(table).mid(3));
            QCOMPARE(csv.split(QStringLiteral("\r\n")).at(1), c.written);
            QCOMPARE(FormatTabSeparated(table), c.copied + QLatin1Char('\n'));
        }
    }

    void xlsxIsWhatTheGridShows()
    {
        auto grid = MakeGrid();
        const Shown shown = ReadShown(*grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
        QString error;
        QVERIFY(WriteXlsxFile(grid->GetShownTable(), path, &error));

        const QJsonArray read = ReadWithPython(kReadXlsx, path);
        QCOMPARE(read.size(), 1 + shown.rows.size());
        QCOMPARE(JsonRow(read.at(0)), shown.header);
        for (int row = 0; row < shown.rows.size(); ++row) {
            const QJsonArray cells = read.at(row + 1).toArray();
            QCOMPARE(cells.size(), shown.header.size());
            for (int column = 0; column < cells.size(); ++column) {
                const QString text = shown.rows.at(row).at(column);
                const QJsonValue cell = cells.at(column);
                if (shown.numberColumns.at(column)) {
                    QVERIFY2(cell.isDouble(), qPrintable(text));
                    QCOMPARE(cell.toDouble(), text.toDouble());
                } else if (text.isEmpty()) {
                    QVERIFY(cell.isNull());
                } else {
                    QCOMPARE(cell.toString(), text);
                }
            }
        }
    }

    // A number the grid shows grouped ("9,000") is a number in the sheet,
    // shown grouped there too.
    void xlsxGroupedNumbers()
    {
        CReportTable table;
        table.header << QStringLiteral("금액");
        table.columnWidths = {60};
        table.rows.push_back(
            {{QStringLiteral("6,000,000,000"), true, 6e9, CReportTableCell::Figure::Grouped}});
        table.rows.push_back({{QStringLiteral("1500"), true, 1500}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("금액.xlsx"));
        QString error;
        QVERIFY2(WriteXlsxFile(table, path, &error), qPrintable(error));
        const QJsonArray read = ReadWithPython(kReadXlsxNumbers, path);
        QCOMPARE(read, QJsonDocument::fromJson("[[6000000000, \"#,##0\"], [1500, \"0\"]]").array());
    }

    // Fees, points and balance movements are texts in the grid ("5%",
    // "1,500원", "-1,500"), sorted as texts; the sheet gets numbers it can
    // add up, with a number format that shows them as the grid does. A
    // percent is the sheet's own: 5% is 0.05. The CSV keeps the grid's
    // texts, having no formats.
    void xlsxFiguresAreNumbers()
    {
        CReportGrid grid;
        grid.AddColumns({{"수수료", 50}, {"고객적립", 50}, {"금액", 60}, {"잔액", 60}});
        const char* const won = "#,##0\"원\"";
        const struct Row
        {
            int fee, feeUnit, point, pointUnit, amount, balance;
            const char* shown[4];
            double values[4]; // in the sheet
            const char* formats[4];
        } rows[] = {
            {5,
             0,
             1500,
             1,
             -1500,
             1234567,
             {"5%", "1,500원", "-1,500", "1,234,567"},
             {0.05, 1500, -1500, 1234567},
             {"#,##0%", won, "#,##0", "#,##0"}},
            {1500,
             0,
             0,
             7,
             0,
             -20,
             {"1,500%", "0원", "0", "-20"},
             {15, 0, 0, -20},
             {"#,##0%", won, "#,##0", "#,##0"}},
        };
        for (const Row& row : rows) {
            // The shop's rates and a movement's figures, from their own rows.
            const CRecordShopInfo shop(1, u"가게", u"", u"", u"", 0, row.fee, row.feeUnit,
                                       row.point, row.pointUnit, u"", u"", u"", u"");
            const CRecordCashList cash(QDateTime({2026, 1, 2}, {3, 4}), row.amount, row.balance,
                                       QString());
            auto record = std::make_unique<CReportRecord>();
            record->AddItem(*shop.GetItem(6));
            record->AddItem(*shop.GetItem(7));
            record->AddItem(*cash.GetItem(1));
            record->AddItem(*cash.GetItem(2));
            grid.AddRecord(std::move(record));
        }
        grid.Populate();
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("요율.xlsx"));
        const QString csv = dir.filePath(QStringLiteral("요율.csv"));
        QString error;
        QVERIFY2(WriteXlsxFile(grid.GetShownTable(), xlsx, &error), qPrintable(error));
        QVERIFY2(WriteCsvFile(grid.GetShownTable(), csv, &error), qPrintable(error));
        const QJsonArray sheet = ReadWithPython(kReadXlsxCells, xlsx);
        const QJsonArray texts = ReadWithPython(kReadCsv, csv);
        QCOMPARE(sheet.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QStringList shown;
            for (const char* text : rows[i].shown)
                shown << QString::fromUtf8(text);
            QCOMPARE(ReadShown(grid, {i}).rows.first(), shown);
            QCOMPARE(JsonRow(texts.at(i + 1)), shown);
            const QJsonArray cells = sheet.at(i).toArray();
            QCOMPARE(cells.size(), 4);
            for (int column = 0; column < 4; ++column) {
                const QJsonArray cell = cells.at(column).toArray();
                QCOMPARE(cell.at(1).toString(), QString::fromUtf8(rows[i].formats[column]));
                QVERIFY(cell.at(0).isDouble());
                QCOMPARE(cell.at(0).toDouble(), rows[i].values[column]);
            }
        }
        // Still sorted as the texts they are.
        grid.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        QCOMPARE(ReadShown(grid).rows.first().first(), QStringLiteral("1,500%"));
    }

    void xlsxKeepsWhatASheetCanHold()
    {
        // A sheet cell holds at most 32,767 characters and no NaN: the file
        // is still written, the text cut and the odd number kept as text.
        CReportTable table;
        table.header << QStringLiteral("긴 메모") << QStringLiteral("값");
        table.columnWidths = {100, 60};
        const QString longText(40000, QChar(0xAC00));
        table.rows.push_back({{longText}, {QStringLiteral("nan")}});
        // Text that looks like the sheet's own escape of a character.
        table.rows.push_back({{QStringLiteral("_x0041_ 코드")}, {QStringLiteral("_x000d_")}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("긴.xlsx"));
        QString error;
        QVERIFY2(WriteXlsxFile(table, path, &error), qPrintable(error));
        const QJsonArray read = ReadWithPython(kReadXlsx, path);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.at(1).toArray().at(0).toString(), longText.left(kXlsxMaxCellText));
        QCOMPARE(read.at(1).toArray().at(1).toString(), QStringLiteral("nan"));
        QCOMPARE(JsonRow(read.at(2)),
                 (QStringList{QStringLiteral("_x0041_ 코드"), QStringLiteral("_x000d_")}));
    }

    void copyGivesTheSelectedRowsOnly()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QClipboard* clipboard = QGuiApplication::clipboard();

        // Nothing selected: the clipboard keeps what it had.
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("before"));

        // Selected in reverse order, copied in display order; the tab and
        // the line break inside notes become spaces.
        SelectRows(*grid, {3, 0});
        QTest::keyClick(grid.get(), Qt::Key_C, Qt::ControlModifier);
        QString expected;
        for (const QStringList& cells : ReadShown(*grid, {0, 3}).rows) {
            QStringList flat = cells;
            for (QString& cell : flat)
                cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                    .replace(QLatin1Char('\t'), QLatin1Char(' '));
            expected += flat.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        QCOMPARE(clipboard->text(), expected);
        QCOMPARE(clipboard->text(),
                 QStringLiteral("탭 구분\t부대찌개\t1234568\t2024-02-03 09:30:00\n"
                                "두 줄 메모\t된장찌개\t-1500\t2024-02-02 09:30:00\n"));

        // The context menu's copy does the same.
        SelectRows(*grid, {1});
        UseContextMenu(*grid, QStringLiteral("복사"));
        QCOMPARE(clipboard->text(),
                 ReadShown(*grid, {1}).rows.first().join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }

    void contextMenuSavesThroughTheFileDialog()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QTemporaryDir dir;
        FileDialogRecorder files;
        MessageBoxRecorder boxes;

        // No row selected: copying is offered but not enabled. Cancelled
        // dialogs write nothing and tell nothing.
        grid->clearSelection();
        const QList<QPair<QString, bool>> entries =
            UseContextMenu(*grid, QStringLiteral("CSV로 저장"));
        QCOMPARE(entries, (QList<QPair<QString, bool>>{{QStringLiteral("엑셀로 저장"), true},
                                                       {QStringLiteral("CSV로 저장"), true},
                                                       {QStringLiteral("복사"), false}}));
        QCOMPARE(files.Count(), 1);
        QVERIFY(files.LastWasSave());
        QCOMPARE(files.LastFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
        // The offered name is the window's title and the date.
        QVERIFY2(QRegularExpression(QStringLiteral("/업체 목록_\\d{8}\\.csv$"))
                     .match(files.LastInitialName())
                     .hasMatch(),
                 qPrintable(files.LastInitialName()));

        const QString xlsx = dir.filePath(QStringLiteral("업체.xlsx"));
        files.SetNextAnswer(xlsx);
        grid->SetExportName(QStringLiteral("통화/내역"));
        UseContextMenu(*grid, QStringLiteral("엑셀로 저장"));
        QCOMPARE(files.LastFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
        QVERIFY2(QRegularExpression(QStringLiteral("/통화_내역_\\d{8}\\.xlsx$"))
                     .match(files.LastInitialName())
                     .hasMatch(),
                 qPrintable(files.LastInitialName()));
        QCOMPARE(JsonRow(ReadWithPython(kReadXlsx, xlsx).at(0)), ReadShown(*grid).header);

        // The next save is offered in the folder of the last one.
        const QString csv = dir.filePath(QStringLiteral("업체.csv"));
        files.SetNextAnswer(csv);
        UseContextMenu(*grid, QStringLiteral("CSV로 저장"));
        QCOMPARE(QFileInfo(files.LastInitialName()).absolutePath(), QFileInfo(xlsx).absolutePath());
        QCOMPARE(ReadWithPython(kReadCsv, csv).size(), 1 + grid->GetRowCount());
        QVERIFY(boxes.Boxes().empty());
    }

    // A save that fails says why, in Korean, and the dialog comes back with
    // the name, in its folder when that is there; a save from there works.
    void failedWriteIsToldAndAskedAgain()
    {
        auto grid = MakeGrid();
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("파일")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("폴더.csv")));
        // Causes that fail for root too.
        const struct
        {
            QString path;
            QString cause;
            bool folderThere;
        } cases[] = {
            {dir.filePath(QStringLiteral("없는 폴더/목록")),
             QStringLiteral("저장할 폴더가 없습니다. 있는 폴더를 고르십시오."), false},
            {dir.filePath(QStringLiteral("파일/목록")),
             QStringLiteral("저장할 곳이 폴더가 아니라 파일입니다. 있는 폴더를 고르십시오."),
             false},
            {dir.filePath(QStringLiteral("폴더")),
             QStringLiteral("같은 이름의 폴더가 있습니다. 다른 이름을 입력하십시오."), true},
        };
        for (const auto& c : cases) {
            for (const bool excel : {false, true}) {
                const QString suffix = excel ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
                if (excel && c.folderThere)
                    continue; // the folder is named for the CSV
                FileDialogRecorder files;
                MessageBoxRecorder boxes;
                const QString path = c.path + suffix;
                files.SetNextAnswer(path);
                QVERIFY(!(excel ? grid->SaveShownAsExcel() : grid->SaveShownAsCsv()));
                QCOMPARE(boxes.Boxes().size(), size_t(1));
                QCOMPARE(boxes.Boxes().front().text,
                         QStringLiteral("파일을 저장하지 못했습니다.\n%1\n%2").arg(path, c.cause));
                QCOMPARE(files.Count(), 2);
                const QString offered =
                    c.folderThere
                        ? path
                        : QDir(CReportGrid::ExportFolder()).filePath(QFileInfo(path).fileName());
                QCOMPARE(files.LastInitialName(), offered);
            }
        }

        // Asked again, the operator picks a folder that is there.
        FileDialogRecorder files;
        MessageBoxRecorder boxes;
        const QString good = dir.filePath(QStringLiteral("목록.csv"));
        files.SetNextAnswer(dir.filePath(QStringLiteral("없는 폴더/목록.csv")));
        files.SetNextAnswer(good);
        QVERIFY(grid->SaveShownAsCsv());
        QCOMPARE(boxes.Boxes().size(), size_t(1));
        QCOMPARE(ReadWithPython(kReadCsv, good).size(), 1 + grid->GetRowCount());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("없는 폴더"))));

        // A file that is there is replaced whole by a save that succeeds.
        QFile old(good);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();
        files.SetNextAnswer(good);
        QVERIFY(grid->SaveShownAsCsv());
        QCOMPARE(ReadWithPython(kReadCsv, good).size(), 1 + grid->GetRowCount());
        QCOMPARE(boxes.Boxes().size(), size_t(1));
    }

    // A save starts in a folder that is there: the last one saved to while
    // it is, else the desktop's documents folder (its user-dirs), else home.
    void savesStartInAFolderThatIsThere()
    {
        QTemporaryDir dir;
        const QString documents = dir.filePath(QStringLiteral("문서"));
        const QString last = dir.filePath(QStringLiteral("지난번"));
        QFile userDirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toUtf8());
        userDirs.close();
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);

        auto grid = MakeGrid();
        FileDialogRecorder files;
        const auto offeredFolder = [&] {
            grid->SaveShownAsCsv(); // cancelled
            return QFileInfo(files.LastInitialName()).absolutePath();
        };
        QVERIFY(QDir().mkpath(last));
        CReportGrid::RememberExportFolder(last + QStringLiteral("/목록.csv"));
        QCOMPARE(offeredFolder(), last);
        QVERIFY(QDir(last).removeRecursively());
        QCOMPARE(offeredFolder(), QDir::homePath());
        QVERIFY(QDir().mkpath(documents));
        QCOMPARE(offeredFolder(), documents);
        QVERIFY(userDirs.remove());
    }

    // From the keyboard: Ctrl+S saves as Excel, Shift+F10 and the menu key
    // open the menu at the current row, whose entries name their keys.
    void keyboardReachesTheSaves()
    {
        auto grid = MakeGrid();
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, Name));
        QTemporaryDir dir;
        FileDialogRecorder files;
        const QString xlsx = dir.filePath(QStringLiteral("목록.xlsx"));
        files.SetNextAnswer(xlsx);
        QTest::keyClick(grid.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(files.Count(), 1);
        QCOMPARE(files.LastFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
        QCOMPARE(ReadWithPython(kReadXlsx, xlsx).size(), 1 + grid->GetRowCount());

        const QRect row = grid->visualRect(grid->currentIndex());
        for (const bool menuKey : {false, true}) {
            QStringList entries;
            QPoint at;
            QTimer::singleShot(0, grid.get(), [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                at = grid->viewport()->mapFromGlobal(menu->pos());
                for (QAction* action : menu->actions()) {
                    entries << action->text() + QLatin1Char(' ') +
                                   action->shortcut().toString(QKeySequence::PortableText);
                    if (action->text() == QStringLiteral("CSV로 저장"))
                        menu->setActiveAction(action);
                }
                QTest::keyClick(menu, Qt::Key_Return);
            });
            files.SetNextAnswer(QString()); // the CSV's dialog, cancelled
            if (menuKey) {
                // What the desktop's menu key reaches a widget as.
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                        grid->viewport()->mapToGlobal(QPoint(1, 1)));
                QApplication::sendEvent(grid->viewport(), &event);
            } else {
                QTest::keyClick(grid.get(), Qt::Key_F10, Qt::ShiftModifier);
            }
            QCOMPARE(entries,
                     (QStringList{QStringLiteral("엑셀로 저장 Ctrl+S"),
                                  QStringLiteral("CSV로 저장 "), QStringLiteral("복사 Ctrl+C")}));
            QVERIFY2(row.adjusted(0, 0, 0, 2).contains(at),
                     qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
            QCOMPARE(files.LastFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
        }
        QCOMPARE(files.Count(), 3);
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
