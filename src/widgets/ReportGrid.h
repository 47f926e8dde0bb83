#pragma once

#include "core/report/ReportColumn.h"
#include "core/report/ReportItemMetrics.h"
#include "core/report/ReportRecord.h"
#include "core/report/ReportTable.h"
#include "widgets/ListPlace.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class CReportModel;
class CReportProxyModel;
class QMenu;
struct ControlEntry;

// What is about to leave a grid that holds personal data: a file written or
// rows copied.
struct ReportExport
{
    QString strList;     // the list's name
    int nRows = 0;       // the rows taken
    QStringList columns; // the captions of the columns taken, in their order
    QString strPath;     // the file's path; empty for a copy
    bool bCopy = false;
};

// How a grid that holds personal data lets it go. The grid knows nothing of
// who may take what; whoever fills the guard does. `refusal` says why the
// grid's saves and copies of more than one row are not offered now (empty:
// they are); `approve` runs before a file is written or such rows copied,
// and says whether to go on (having told the operator why not).
struct ReportExportGuard
{
    QString strList;
    std::function<QString()> refusal;
    std::function<bool(QWidget* owner, const ReportExport& what)> approve;
};

// The console's list control: a table of records with columns picked from
// the records' items. A view fills it the same way every time: ResetContent,
// AddRecord for each fetched row, Populate. Nothing added shows until
// Populate, which also applies the sort order and the word filter and
// brings back the row the operator was on (CListPlace); the sort order and
// the column layout stay as they were.
//
// A click on a sortable column's header sorts by it (again: the other way).
// A long list sorts and filters on worker threads while the window goes on
// painting and taking input; the call returns once the new rows are shown.
// Rows are selected whole, several at a time. With automatic column sizing
// on (the default), auto-size columns share the width left by the fixed ones
// in proportion to their widths; with it off, every column keeps its width
// and a wider table scrolls sideways.
//
// Every grid offers the operator what it shows to take away: its context
// menu (also the menu key and Shift+F10) saves it as an Excel or a CSV file
// or copies the selected rows; Ctrl+S saves it as Excel and Ctrl+C copies
// the selected rows. A grid of personal data (SetExportGuard) asks its
// guard first, and offers neither a save nor a copy of several rows while
// the guard refuses them.
class CReportGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CReportGrid(QWidget* parent = nullptr);
    ~CReportGrid() override;

    // Columns, in display order. nItemIndex picks the record item shown.
    // Widths are given in pixels of the Windows dialog font the lists were
    // drawn for, and scaled by this grid's font (ScaledWidth), as dialog
    // templates are: what fitted there fits here.
    CReportColumn* AddColumn(int nItemIndex, const QString& strCaption, int nWidth,
                             bool bAutoSize = true, bool bSortable = true, bool bVisible = true,
                             Qt::Alignment alignment = Qt::AlignLeft);
    // Columns from a table, each showing the record item of its position:
    // sized automatically, sortable and visible.
    using ColumnSpec = ReportColumnSpec;
    void AddColumns(std::initializer_list<ColumnSpec> columns);
    // The same from a list's table (core/lists/).
    void AddColumns(const std::vector<ColumnSpec>& columns);
    void RemoveAllColumns();
    int GetColumnCount() const;
    CReportColumn* GetColumn(int nColumn) const;

    // The grid owns the record from here on.
    CReportRecord* AddRecord(std::unique_ptr<CReportRecord> pRecord);
    template <class T, class... Args> T* AddRecord(Args&&... args)
    {
        auto record = std::make_unique<T>(std::forward<Args>(args)...);
        T* pRecord = record.get();
        AddRecord(std::move(record));
        return pRecord;
    }
    // Removes and frees every record.
    void ResetContent();
    // ResetContent, AddRecord of each record, Populate: a list read again
    // in one step, the operator's place kept. A long list is sorted and
    // filtered first on worker threads while the one shown stays and the
    // window takes input: `shown` runs once the records are shown, at once
    // or later from the window's event loop. When the grid's content
    // changes meanwhile (a later list, emptied), these records are dropped
    // and `shown` is not run.
    void ReplaceContent(std::vector<std::unique_ptr<CReportRecord>> records,
                        std::function<void()> shown = {});
    // Shows the records added so far, sorted and filtered.
    void Populate();
    // Rows are still being worked out: records waiting to replace the
    // shown ones, or a sort or filter of a long list.
    bool IsWorking() const;
    // The model is being reset to new records and the operator's place
    // brought back: the current row changes on its way there.
    bool IsShowingNewRecords() const { return m_bShowingNewRecords; }

    // Every record, shown or not, in the order added.
    int GetRecordCount() const;
    CReportRecord* GetRecord(int nIndex) const;
    // The displayed rows, in display order.
    int GetRowCount() const;
    CReportRecord* GetRowRecord(int nRow) const;

    // The records of the selected rows in display order; the first of them,
    // or null when nothing is selected.
    std::vector<CReportRecord*> GetSelectedRecords() const;
    CReportRecord* GetFirstSelectedRecord() const;
    template <class T> T* GetFirstSelected() const
    {
        return dynamic_cast<T*>(GetFirstSelectedRecord());
    }

    // nWindowsPixels of the Windows dialog font, in pixels of this grid's.
    int ScaledWidth(int nWindowsPixels) const;
    // The width a column needs to show the cell whole (an index of the
    // grid's model, a displayed row), and whether the cell shows less of its
    // text than that; a cut cell shows its whole text as a tooltip.
    int CellWidthNeeded(const QModelIndex& index) const;
    bool IsCellCut(const QModelIndex& index) const;

    // The header's automatic column sizing (on by default). Auto-size
    // columns fill the width left by the fixed ones: when it is more than
    // the columns need, each gets its width, or what its widest text needs,
    // and a share of the rest in proportion to its width; when it is less,
    // every column still shows its header whole and the longest texts are
    // cut first (all to one width), so that short ones (names, telephone
    // numbers, amounts) stay whole; below that the table scrolls sideways.
    // A column's text is measured on a sample of the records when they are
    // shown.
    void SetAutoColumnSizing(bool bAutoColumnSizing);
    bool IsAutoColumnSizing() const { return m_bAutoColumnSizing; }

    // Icons for the items' icon indexes.
    void SetImageList(const QList<QIcon>& icons);

    // Words a record must all contain, ignoring case, in the shown text of
    // its visible columns; applied by the next Populate. Empty shows all.
    void SetFilterText(const QString& strFilterText);
    QString GetFilterText() const { return m_strFilterText; }
    // The columns the word filter searches (those of them that are
    // visible); none set: every visible column.
    void SetFilterColumns(std::vector<int> columns) { m_filterColumns = std::move(columns); }

    // The column layout (widths, order, hidden columns, sort) as bytes kept
    // in the profile. Restoring needs as many columns as were saved, added
    // first; false (and the layout unchanged) for bytes that do not fit.
    QByteArray SaveColumnLayout() const;
    bool RestoreColumnLayout(const QByteArray& layout);

    // How the cell at a displayed row and column is drawn.
    CReportItemMetrics GetItemMetrics(int nRow, int nColumn) const;

    // What the grid shows: its visible columns in their shown order, its
    // rows in their current sort and filter order (only the selected ones
    // when bSelectedOnly).
    CReportTable GetShownTable(bool bSelectedOnly = false) const;
    // The commands of the context menu. A save asks for the file, then
    // writes every shown row; true once written. A file that cannot be
    // written is told to the operator, with why, and the dialog comes back.
    bool SaveShownAsExcel();
    bool SaveShownAsCsv();
    // The selected rows as tab-separated text on the clipboard; nothing
    // changes when no row is selected.
    void CopySelectedRows();
    // Marks the grid as holding personal data: its saves, and its copies of
    // more than one row, go through the guard.
    void SetExportGuard(ReportExportGuard guard) { m_exportGuard = std::move(guard); }
    bool HoldsPersonalData() const { return bool(m_exportGuard.approve); }
    // Why saves (and copies of several rows) are not offered now; empty when
    // they are.
    QString ExportRefusal() const;
    // The start of the file name a save offers (today's date follows unless
    // bDated is false, for a name that says its own period); the window's
    // title when none is set.
    void SetExportName(const QString& strExportName, bool bDated = true)
    {
        m_strExportName = strExportName;
        m_bDatedExportName = bDated;
    }
    // The folder every save of the console's lists and charts starts in,
    // one that is there: the one the last save went to while the console
    // runs, at first the desktop's documents folder, else the home folder.
    // RememberExportFolder takes a saved file's path.
    static QString ExportFolder();
    static void RememberExportFolder(const QString& strSavedPath);
    // A name made fit for a file on the operators' systems.
    static QString FileNameSafe(QString strName);

    CReportModel* GetReportModel() const { return m_pModel; }
    CReportProxyModel* GetProxyModel() const { return m_pProxy; }

Q_SIGNALS:
    // A left click and a double-click in the rows area. pRecord is null when
    // no row was hit (below the last row), nColumn -1 when no column was
    // (right of the last one).
    void RowClicked(CReportRecord* pRecord, int nColumn);
    void RowDoubleClicked(CReportRecord* pRecord, int nColumn);
    // A left click on a cell's icon, after RowClicked.
    void IconClicked(CReportRecord* pRecord, int nColumn);
    // Enter on the current row, when it is selected.
    void RowEntered(CReportRecord* pRecord);
    // The Delete key on a selected row.
    void DeleteRequested();
    // The context menu is about to open on pRecord's row (null below the
    // last row): a window adds its commands for the row to `pMenu`, above
    // the grid's own. They should run once the menu has closed (a queued
    // connection), not inside its loop.
    void RowMenuRequested(QMenu* pMenu, CReportRecord* pRecord);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Keeps where the operator was, for when the next records are shown.
    void TakePlace();
    // Prepares the rows of the records waiting to be shown, and shows them
    // when they are ready.
    void PrepareIncoming();
    void ShowIncoming();
    // Drops the records waiting to be shown: the content changed.
    void DropIncoming();
    // Shows the records the model's reset brings, filtered and sorted, at
    // the operator's place.
    void ShowNewRecords(const std::function<void()>& resetModel);
    // The columns the word filter searches: the visible ones.
    std::vector<int> SearchedColumns() const;
    void OnSortIndicatorChanged(int nColumn, Qt::SortOrder order);
    void OnSectionResized(int nColumn, int nOldSize, int nNewSize);
    void FitAutoSizeColumns();
    // The widest text of each column, over a sample of the records.
    void MeasureContent();
    // What a record's cell needs, with the font's metrics and the cell's
    // margin and icon width taken once for many cells. With a table of
    // character advances, a text is measured character by character (no
    // shaping: a thousandth of the time, a pixel added for what kerning and
    // rounding may take); without one, exactly.
    struct CellLayout
    {
        QFontMetricsF metrics;
        int nMargin;
        int nIconWidth;
        QHash<char16_t, qreal>* pAdvances = nullptr;
    };
    CellLayout GetCellLayout() const;
    int CellWidthNeeded(int nRecord, int nColumn, const CellLayout& layout) const;
    // As the style lays out a cell: the margin on each side of its text and
    // of its icon, and the icon's width.
    int CellMargin() const;
    int IconWidth() const;
    std::pair<CReportRecord*, int> HitTest(const QPoint& position) const;
    // The displayed rows that are selected, in display order.
    std::vector<int> GetSelectedRows() const;
    bool SaveShown(bool bExcel);
    // Says the guard's refusal and returns false when a save, or a copy of
    // nRows rows, is refused now.
    bool ExportAllowed(int nRows);
    // Asks the guard about `table` going to strPath (empty: the clipboard).
    bool ApproveExport(const CReportTable& table, const QString& strPath);
    // Where a context menu asked for from the keyboard opens, in the
    // viewport.
    QPoint ContextMenuPoint() const;
    QString DefaultExportPath(const QString& strSuffix) const;

    CReportModel* m_pModel;
    CReportProxyModel* m_pProxy;
    QString m_strFilterText;
    std::vector<int> m_filterColumns;
    std::vector<int> m_contentWidths; // by column; what MeasureContent found
    int m_nSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_bFittingColumns = false;
    bool m_bAutoColumnSizing = true;
    QString m_strExportName;
    bool m_bDatedExportName = true;
    ReportExportGuard m_exportGuard;
    CListPlace m_place;
    // Records that wait for their rows to be worked out before they replace
    // the shown ones, with what runs once they are shown.
    struct Incoming
    {
        std::vector<std::unique_ptr<CReportRecord>> records;
        std::function<void()> shown;
        quint64 nPreparation = 0; // the preparation that is for them
    };
    std::unique_ptr<Incoming> m_incoming;
    quint64 m_nPreparations = 0;
    // Counts the changes of content asked for: a click's handler may have
    // changed the list under the click.
    quint64 m_nContentChanges = 0;
    bool m_bShowingNewRecords = false;
};

// The control factory of a dialog template whose custom control is a grid.
QWidget* MakeReportGrid(const ControlEntry& entry, QWidget* parent);
