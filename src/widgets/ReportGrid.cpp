#include "widgets/ReportGrid.h"

#include "core/TableExport.h"
#include "core/report/ReportFilter.h"
#include "core/report/ReportModel.h"
#include "core/report/ReportProxyModel.h"
#include "core/report/ReportRecordItem.h"
#include "widgets/DialogTemplate.h"
#include "widgets/FileDialog.h"
#include "widgets/HeaderState.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportItemDelegate.h"
#include "widgets/WaitCursor.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStyle>
#include <algorithm>
#include <cmath>

CReportGrid::CReportGrid(QWidget* parent)
    : QTableView(parent), m_pModel(new CReportModel(this)),
      m_pProxy(new CReportProxyModel(m_pModel, this))
{
    setModel(m_pProxy);
    setItemDelegate(new CReportItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // Rows of one height: scrolling and resetting stay cheap with 100,000 rows.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);

    // Sorting is driven here rather than by setSortingEnabled, so that a
    // column that is not sortable ignores header clicks.
    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(true);
    columns->setSectionsMovable(true);
    columns->setSortIndicatorShown(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    connect(columns, &QHeaderView::sortIndicatorChanged, this,
            &CReportGrid::OnSortIndicatorChanged);
    connect(columns, &QHeaderView::sectionResized, this, &CReportGrid::OnSectionResized);
}

CReportGrid::~CReportGrid()
{
    // The model goes first among the children: a sort or filter still being
    // worked out stops reading its records before.
    m_pProxy->EndWork();
    if (m_incoming)
        CReportModel::DiscardRecords(std::move(m_incoming->records));
}

void CReportGrid::AddColumns(std::initializer_list<ColumnSpec> columns)
{
    AddColumns(std::vector<ColumnSpec>(columns));
}

void CReportGrid::AddColumns(const std::vector<ColumnSpec>& columns)
{
    for (const ColumnSpec& column : columns)
        AddColumn(GetColumnCount(), QString::fromUtf8(column.caption), column.width, true, true,
                  true, column.alignment);
}

CReportColumn* CReportGrid::AddColumn(int nItemIndex, const QString& strCaption, int nWidth,
                                      bool bAutoSize, bool bSortable, bool bVisible,
                                      Qt::Alignment alignment)
{
    const int width = ScaledWidth(nWidth);
    CReportColumn* column = m_pModel->AddColumn(std::make_unique<CReportColumn>(
        nItemIndex, strCaption, width, bAutoSize, bSortable, bVisible, alignment));
    const int index = m_pModel->GetColumnCount() - 1;
    m_contentWidths.resize(size_t(m_pModel->GetColumnCount()), 0);
    m_bFittingColumns = true;
    horizontalHeader()->resizeSection(index, width);
    m_bFittingColumns = false;
    setColumnHidden(index, !bVisible);
    FitAutoSizeColumns();
    return column;
}

void CReportGrid::RemoveAllColumns()
{
    m_pModel->RemoveAllColumns();
    m_contentWidths.clear();
    m_nSortColumn = -1;
    m_pProxy->sort(-1);
    const QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

int CReportGrid::GetColumnCount() const
{
    return m_pModel->GetColumnCount();
}

CReportColumn* CReportGrid::GetColumn(int nColumn) const
{
    return m_pModel->GetColumn(nColumn);
}

CReportRecord* CReportGrid::AddRecord(std::unique_ptr<CReportRecord> pRecord)
{
    return m_pModel->AddRecord(std::move(pRecord));
}

void CReportGrid::TakePlace()
{
    // The list is about to be read again: where the operator was comes back
    // when the new records are shown.
    if (m_place.IsEmpty())
        m_place = CListPlace::Take(*this);
}

void CReportGrid::ResetContent()
{
    ++m_nContentChanges;
    DropIncoming();
    TakePlace();
    m_pModel->ResetContent();
}

void CReportGrid::ReplaceContent(std::vector<std::unique_ptr<CReportRecord>> records,
                                 std::function<void()> shown)
{
    ++m_nContentChanges;
    DropIncoming();
    m_incoming = std::make_unique<Incoming>();
    m_incoming->records = std::move(records);
    m_incoming->shown = std::move(shown);
    PrepareIncoming();
}

void CReportGrid::PrepareIncoming()
{
    const quint64 preparation = ++m_nPreparations;
    m_incoming->nPreparation = preparation;
    m_pProxy->SetFilter(SplitFilterWords(m_strFilterText), SearchedColumns());
    std::vector<std::unique_ptr<CReportRecord>>& records = m_incoming->records;
    const auto ready = [this, preparation](bool bReady) {
        if (!m_incoming || m_incoming->nPreparation != preparation)
            return; // dropped, or prepared again since
        // A click or keystroke on the list shown ended the preparation: the
        // new list is prepared again for what the operator asked.
        if (bReady)
            ShowIncoming();
        else
            PrepareIncoming();
    };
    if (m_pProxy->PrepareRows({records.data(), records.size()}, ready) ==
        CReportProxyModel::Preparation::NotNeeded)
        ShowIncoming();
}

void CReportGrid::ShowIncoming()
{
    const std::unique_ptr<Incoming> incoming = std::move(m_incoming);
    // Where the operator is now: the old list took input meanwhile.
    TakePlace();
    ShowNewRecords([this, &incoming] { m_pModel->ReplaceRecords(std::move(incoming->records)); });
    if (incoming->shown)
        incoming->shown();
}

void CReportGrid::DropIncoming()
{
    if (!m_incoming)
        return;
    // The proxy lets go of them first.
    m_pProxy->EndWork();
    CReportModel::DiscardRecords(std::move(m_incoming->records));
    m_incoming = nullptr;
}

bool CReportGrid::IsWorking() const
{
    return m_incoming || m_pProxy->IsWorking();
}

void CReportGrid::Populate()
{
    if (m_pModel->HasUnshownRecords()) {
        ++m_nContentChanges;
        DropIncoming();
        ShowNewRecords([this] { m_pModel->Populate(); });
    } else {
        // The same records: a new filter is a scan of them, in the order
        // they are shown, and nothing else (the operator is typing).
        m_pProxy->ApplyFilter(SplitFilterWords(m_strFilterText), SearchedColumns());
    }
}

void CReportGrid::ShowNewRecords(const std::function<void()>& resetModel)
{
    const QScopedValueRollback<bool> showing(m_bShowingNewRecords, true);
    m_pProxy->SetFilter(SplitFilterWords(m_strFilterText), SearchedColumns());
    // The model's reset makes the proxy filter every record again and
    // re-sort.
    resetModel();
    MeasureContent();
    FitAutoSizeColumns();
    m_place.Restore(*this);
    m_place = CListPlace();
}

std::vector<int> CReportGrid::SearchedColumns() const
{
    std::vector<int> searched;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const bool chosen = m_filterColumns.empty() ||
                            std::find(m_filterColumns.begin(), m_filterColumns.end(), column) !=
                                m_filterColumns.end();
        if (chosen && !isColumnHidden(column))
            searched.push_back(column);
    }
    return searched;
}

namespace {

// The average character width of the dialog font the lists' widths were
// given in: Korean Windows' dialog font (굴림 9 pt, like MS Shell Dlg 8 pt) at
// 96 dots per inch.
constexpr int kWindowsDialogCharWidth = 6;

// How many records, spread over the list, a column's text is measured on:
// enough for a list of a few hundred shops to be measured whole, and little
// work for a million.
constexpr int kMeasuredRecords = 1000;

} // namespace

int CReportGrid::ScaledWidth(int nWindowsPixels) const
{
    const int charWidth = DialogUnits(font()).AverageCharWidth();
    return (nWindowsPixels * charWidth + kWindowsDialogCharWidth / 2) / kWindowsDialogCharWidth;
}

CReportGrid::CellLayout CReportGrid::GetCellLayout() const
{
    return {QFontMetricsF(font()), CellMargin(), IconWidth()};
}

int CReportGrid::CellWidthNeeded(int nRecord, int nColumn, const CellLayout& layout) const
{
    const CReportRecordItem* item = m_pModel->GetItem(nRecord, nColumn);
    if (!item)
        return 0;
    // As the style lays a cell out: a margin each side of the text, one
    // each side of an icon, and the grid line inside the column. The text
    // is laid out at its fractional width, and elided beyond it.
    const QString text = item->GetCaption();
    int textWidth = 0;
    bool simple = layout.pAdvances != nullptr;
    if (simple) {
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing || c.unicode() < 0x20) {
                simple = false;
                break;
            }
            auto advance = layout.pAdvances->constFind(c.unicode());
            if (advance == layout.pAdvances->constEnd())
                advance =
                    layout.pAdvances->insert(c.unicode(), layout.metrics.horizontalAdvance(c));
            sum += *advance;
        }
        textWidth = int(std::ceil(sum)) + 1;
    }
    if (!simple)
        textWidth = int(std::ceil(layout.metrics.horizontalAdvance(text)));
    int width = textWidth + 2 * layout.nMargin + (showGrid() ? 1 : 0);
    if (item->GetIconIndex() >= 0)
        width += layout.nIconWidth + 2 * layout.nMargin;
    return width;
}

int CReportGrid::CellMargin() const
{
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

int CReportGrid::IconWidth() const
{
    return iconSize().isValid() ? iconSize().width()
                                : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
}

int CReportGrid::CellWidthNeeded(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return 0;
    return CellWidthNeeded(m_pProxy->SourceRow(index.row()), index.column(), GetCellLayout());
}

bool CReportGrid::IsCellCut(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return false;
    // A cell shows one line: the lines after the first are never seen.
    if (m_pModel->GetCaption(m_pProxy->SourceRow(index.row()), index.column())
            .contains(QLatin1Char('\n')))
        return true;
    return CellWidthNeeded(index) > columnWidth(index.column());
}

void CReportGrid::MeasureContent()
{
    const int columns = GetColumnCount();
    m_contentWidths.assign(size_t(columns), 0);
    const int records = m_pModel->GetRecordCount();
    const int samples = std::min(records, kMeasuredRecords);
    QHash<char16_t, qreal> advances;
    CellLayout layout = GetCellLayout();
    layout.pAdvances = &advances;
    for (int i = 0; i < samples; ++i) {
        const int record = int(qint64(i) * records / samples);
        for (int column = 0; column < columns; ++column) {
            int& widest = m_contentWidths[size_t(column)];
            widest = std::max(widest, CellWidthNeeded(record, column, layout));
        }
    }
}

int CReportGrid::GetRecordCount() const
{
    return m_pModel->GetRecordCount();
}

CReportRecord* CReportGrid::GetRecord(int nIndex) const
{
    return m_pModel->GetRecord(nIndex);
}

int CReportGrid::GetRowCount() const
{
    return m_pProxy->rowCount();
}

CReportRecord* CReportGrid::GetRowRecord(int nRow) const
{
    if (nRow < 0 || nRow >= GetRowCount() || GetColumnCount() == 0)
        return nullptr;
    return m_pModel->GetRecord(m_pProxy->SourceRow(nRow));
}

std::vector<int> CReportGrid::GetSelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<CReportRecord*> CReportGrid::GetSelectedRecords() const
{
    const std::vector<int> rows = GetSelectedRows();
    std::vector<CReportRecord*> records;
    records.reserve(rows.size());
    for (int row : rows)
        records.push_back(GetRowRecord(row));
    return records;
}

CReportRecord* CReportGrid::GetFirstSelectedRecord() const
{
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first < 0 ? nullptr : GetRowRecord(first);
}

void CReportGrid::SetImageList(const QList<QIcon>& icons)
{
    m_pModel->SetIcons(icons);
}

void CReportGrid::SetFilterText(const QString& strFilterText)
{
    m_strFilterText = strFilterText;
}

namespace {

// The header's own state says nothing Qt checks about the columns it was
// saved with: restored into a grid with fewer columns, the header keeps more
// sections than the model has. The saved bytes therefore carry the column
// count ahead of the header state.
constexpr quint32 kLayoutMagic = 0x54474c31; // "TGL1"

} // namespace

QByteArray CReportGrid::SaveColumnLayout() const
{
    QByteArray layout;
    QDataStream stream(&layout, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << kLayoutMagic << qint32(GetColumnCount()) << horizontalHeader()->saveState();
    return layout;
}

bool CReportGrid::RestoreColumnLayout(const QByteArray& layout)
{
    QDataStream stream(layout);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 columnCount = -1;
    QByteArray state;
    stream >> magic >> columnCount >> state;
    if (stream.status() != QDataStream::Ok || magic != kLayoutMagic ||
        columnCount != GetColumnCount() || !IsSoundHeaderState(state, *horizontalHeader()))
        return false;

    QHeaderView* header = horizontalHeader();
    const QByteArray previous = header->saveState();
    m_bFittingColumns = true;
    bool restored = header->restoreState(state);
    if (restored && header->count() != GetColumnCount()) {
        header->restoreState(previous);
        restored = false;
    }
    m_bFittingColumns = false;
    if (!restored)
        return false;
    // The restored widths become the columns' base widths.
    for (int column = 0; column < GetColumnCount(); ++column)
        GetColumn(column)->SetWidth(header->sectionSize(column));
    const int sortColumn = header->sortIndicatorSection();
    const CReportColumn* sortedBy = GetColumn(sortColumn);
    if (sortedBy && sortedBy->IsSortable()) {
        m_nSortColumn = sortColumn;
        m_sortOrder = header->sortIndicatorOrder();
        m_pProxy->sort(m_nSortColumn, m_sortOrder);
    } else {
        const QSignalBlocker blocker(header);
        header->setSortIndicator(m_nSortColumn, m_sortOrder);
    }
    FitAutoSizeColumns();
    return true;
}

CReportItemMetrics CReportGrid::GetItemMetrics(int nRow, int nColumn) const
{
    CReportItemMetrics metrics;
    const QModelIndex source = m_pProxy->mapToSource(m_pProxy->index(nRow, nColumn));
    if (const CReportRecord* record = m_pModel->GetRecord(source.row()))
        record->GetItemMetrics(nRow, m_pModel->GetCaption(source.row(), nColumn), metrics);
    return metrics;
}

void CReportGrid::OnSortIndicatorChanged(int nColumn, Qt::SortOrder order)
{
    const CReportColumn* column = GetColumn(nColumn);
    if (!column || !column->IsSortable()) {
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_nSortColumn, m_sortOrder);
        return;
    }
    m_nSortColumn = nColumn;
    m_sortOrder = order;
    m_pProxy->sort(nColumn, order);
}

void CReportGrid::OnSectionResized(int nColumn, int, int nNewSize)
{
    // The operator's drag sets the column's new base width.
    if (m_bFittingColumns)
        return;
    if (CReportColumn* column = GetColumn(nColumn))
        column->SetWidth(nNewSize);
}

void CReportGrid::SetAutoColumnSizing(bool bAutoColumnSizing)
{
    m_bAutoColumnSizing = bAutoColumnSizing;
    if (!bAutoColumnSizing) {
        // Back to the widths the columns were given (or the operator dragged).
        m_bFittingColumns = true;
        for (int column = 0; column < GetColumnCount(); ++column)
            horizontalHeader()->resizeSection(column, GetColumn(column)->GetWidth());
        m_bFittingColumns = false;
    }
    FitAutoSizeColumns();
}

namespace {

struct ColumnFit
{
    int width; // the column's own (scaled, or the operator's)
    int whole; // what its header and widest text need
    int floor; // what its header needs
};

// Shares `room` among columns as FitAutoSizeColumns describes.
std::vector<int> ShareRoom(const std::vector<ColumnFit>& fits, int room)
{
    const size_t n = fits.size();
    std::vector<int> widths(n);
    qint64 wanted = 0, whole = 0, floors = 0, own = 0;
    for (const ColumnFit& fit : fits) {
        wanted += std::max(fit.width, fit.whole);
        whole += fit.whole;
        floors += fit.floor;
        own += fit.width;
    }
    if (room >= wanted) {
        // Everything whole and at its width; the rest in proportion.
        const qint64 rest = room - wanted;
        qint64 left = rest;
        for (size_t i = 0; i < n; ++i) {
            const qint64 share =
                i + 1 == n ? left : rest * fits[i].width / std::max<qint64>(own, 1);
            left -= share;
            widths[i] = std::max(fits[i].width, fits[i].whole) + int(share);
        }
    } else if (room >= whole) {
        // Everything whole; what is left goes towards the columns' widths.
        const qint64 gaps = wanted - whole;
        const qint64 rest = room - whole;
        qint64 left = rest;
        size_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            const qint64 gap = std::max(fits[i].width, fits[i].whole) - fits[i].whole;
            const qint64 share = rest * gap / gaps;
            left -= share;
            widths[i] = fits[i].whole + int(share);
            if (gap > 0)
                last = i;
        }
        widths[last] += int(left);
    } else if (room > floors) {
        // The longest texts cut first, all to the same width: the largest
        // width that fits, then a pixel more for some of the cut columns.
        const auto used = [&fits](int cut) {
            qint64 sum = 0;
            for (const ColumnFit& fit : fits)
                sum += std::max(fit.floor, std::min(fit.whole, cut));
            return sum;
        };
        int low = 0, high = 0;
        for (const ColumnFit& fit : fits)
            high = std::max(high, fit.whole);
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (used(middle) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        qint64 left = room - used(low);
        for (size_t i = 0; i < n; ++i) {
            widths[i] = std::max(fits[i].floor, std::min(fits[i].whole, low));
            if (left > 0 && widths[i] < fits[i].whole) {
                ++widths[i];
                --left;
            }
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            widths[i] = fits[i].floor;
    }
    return widths;
}

} // namespace

void CReportGrid::FitAutoSizeColumns()
{
    if (!m_bAutoColumnSizing)
        return;
    QHeaderView* header = horizontalHeader();
    int fixedWidth = 0;
    std::vector<int> autoColumns;
    std::vector<ColumnFit> fits;
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const CReportColumn* description = GetColumn(column);
        if (description->IsAutoSize()) {
            const int floor =
                std::max(header->sectionSizeHint(column), header->minimumSectionSize());
            const int content =
                size_t(column) < m_contentWidths.size() ? m_contentWidths[size_t(column)] : 0;
            fits.push_back({std::max(description->GetWidth(), 1), std::max(floor, content), floor});
            autoColumns.push_back(column);
        } else {
            fixedWidth += header->sectionSize(column);
        }
    }
    if (autoColumns.empty())
        return;
    const std::vector<int> widths = ShareRoom(fits, std::max(viewport()->width() - fixedWidth, 0));
    m_bFittingColumns = true;
    for (size_t i = 0; i < autoColumns.size(); ++i)
        header->resizeSection(autoColumns[i], widths[i]);
    m_bFittingColumns = false;
}

std::pair<CReportRecord*, int> CReportGrid::HitTest(const QPoint& position) const
{
    const int row = rowAt(position.y());
    return {row < 0 ? nullptr : GetRowRecord(row), columnAt(position.x())};
}

void CReportGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    const auto [record, column] = HitTest(position);
    // The icon sits at the cell's left, within a margin each side.
    const QModelIndex index = indexAt(position);
    const bool onIcon = record && index.isValid() && index.data(Qt::DecorationRole).isValid() &&
                        position.x() < visualRect(index).left() + IconWidth() + 2 * CellMargin();
    const QPointer<CReportGrid> self(this);
    const quint64 content = m_nContentChanges;
    Q_EMIT RowClicked(record, column);
    // Unless the click's handler changed the list under it.
    if (onIcon && self && content == m_nContentChanges)
        Q_EMIT IconClicked(record, column);
}

void CReportGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const auto [record, column] = HitTest(event->position().toPoint());
    Q_EMIT RowDoubleClicked(record, column);
}

bool CReportGrid::viewportEvent(QEvent* event)
{
    const bool handled = QTableView::viewportEvent(event);
    // The viewport also changes width when the vertical scroll bar comes or
    // goes, which the widget's own resize does not report.
    if (event->type() == QEvent::Resize)
        FitAutoSizeColumns();
    return handled;
}

CReportTable CReportGrid::GetShownTable(bool bSelectedOnly) const
{
    // The header's visual order is the order the operator arranged the
    // columns in by dragging them.
    const QHeaderView* header = horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column >= 0 && column < GetColumnCount() && !header->isSectionHidden(column))
            columns.push_back(column);
    }
    std::vector<int> rows;
    if (bSelectedOnly) {
        rows = GetSelectedRows();
    } else {
        rows.resize(size_t(GetRowCount()));
        for (int row = 0; row < GetRowCount(); ++row)
            rows[size_t(row)] = row;
    }
    std::vector<int> records;
    if (GetColumnCount() > 0) {
        records.reserve(rows.size());
        for (int row : rows)
            records.push_back(m_pProxy->SourceRow(row));
    }
    CReportTable table = MakeReportTable(*m_pModel, columns, records);
    for (size_t i = 0; i < columns.size(); ++i)
        table.columnWidths[i] = header->sectionSize(columns[i]);
    return table;
}

bool CReportGrid::SaveShownAsExcel()
{
    return SaveShown(true);
}

bool CReportGrid::SaveShownAsCsv()
{
    return SaveShown(false);
}

namespace {

// Where the last save went, offered again for the next one while the
// console runs.
QString g_strLastExportFolder;

} // namespace

QString CReportGrid::ExportFolder()
{
    // A folder that is there: the dialog would otherwise open on nothing and
    // a save straight away fail. The documents folder is the desktop's own
    // (its user-dirs, "문서" on a Korean desktop), which not every account
    // has.
    for (const QString& folder : {g_strLastExportFolder, QStandardPaths::writableLocation(
                                                             QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void CReportGrid::RememberExportFolder(const QString& strSavedPath)
{
    g_strLastExportFolder = QFileInfo(strSavedPath).absolutePath();
}

QString CReportGrid::FileNameSafe(QString strName)
{
    // Characters no file name may hold on the operators' systems.
    for (QChar& c : strName) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return strName.trimmed();
}

QString CReportGrid::DefaultExportPath(const QString& strSuffix) const
{
    QString name = m_strExportName;
    if (name.isEmpty())
        name = window()->windowTitle();
    if (name.isEmpty())
        name = QStringLiteral("목록");
    name = FileNameSafe(name);
    if (m_bDatedExportName)
        name += QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    return QDir(ExportFolder()).filePath(name + QLatin1Char('.') + strSuffix);
}

QString CReportGrid::ExportRefusal() const
{
    return m_exportGuard.refusal ? m_exportGuard.refusal() : QString();
}

bool CReportGrid::ExportAllowed(int nRows)
{
    // One row copied is what an operator passes on answering a call; the
    // guard looks at anything more.
    if (!HoldsPersonalData() || nRows == 1)
        return true;
    const QString refusal = ExportRefusal();
    if (refusal.isEmpty())
        return true;
    ShowMessageBox(refusal, QString(), MsgButtons::Ok, MsgIcon::Exclamation, this);
    return false;
}

bool CReportGrid::ApproveExport(const CReportTable& table, const QString& strPath)
{
    if (!HoldsPersonalData())
        return true;
    ReportExport what;
    what.strList = m_exportGuard.strList.isEmpty() ? m_strExportName : m_exportGuard.strList;
    what.nRows = int(table.rows.size());
    what.columns = table.header;
    what.strPath = strPath;
    what.bCopy = strPath.isEmpty();
    return m_exportGuard.approve(this, what);
}

bool CReportGrid::SaveShown(bool bExcel)
{
    if (!ExportAllowed(-1))
        return false;
    const QString suffix = bExcel ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const QString filter =
        bExcel ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)");
    // The table approved is the table written, whatever the list does
    // while the operator answers.
    CReportTable table;
    const QString path = SaveThroughDialog(
        this, {filter}, DefaultExportPath(suffix), suffix,
        [&table, bExcel](const QString& strPath, QString* pstrError) {
            CWaitCursor wait;
            return bExcel ? WriteXlsxFile(table, strPath, pstrError)
                          : WriteCsvFile(table, strPath, pstrError);
        },
        [this, &table](const QString& strPath) {
            table = GetShownTable();
            return ApproveExport(table, strPath);
        });
    if (path.isEmpty())
        return false;
    RememberExportFolder(path);
    return true;
}

void CReportGrid::CopySelectedRows()
{
    const size_t nSelected = GetSelectedRows().size();
    if (nSelected == 0 || !ExportAllowed(int(nSelected)))
        return;
    const CReportTable table = GetShownTable(true);
    if (nSelected > 1 && !ApproveExport(table, QString()))
        return;
    CWaitCursor wait;
    QGuiApplication::clipboard()->setText(FormatTabSeparated(table));
}

bool CReportGrid::event(QEvent* event)
{
    // Ctrl+C and Ctrl+S are the grid's while it has the focus, whatever
    // shortcut the window around it gives the same keys.
    if (event->type() == QEvent::ShortcutOverride &&
        (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) ||
         static_cast<QKeyEvent*>(event)->matches(QKeySequence::Save))) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void CReportGrid::keyPressEvent(QKeyEvent* event)
{
    // The table view's own copy takes the current cell only.
    if (event->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        event->accept();
        SaveShownAsExcel();
        return;
    }
    // The desktop's keys for a context menu.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        const QPoint at = ContextMenuPoint();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menuEvent);
        return;
    }
    // Where a view takes them, Enter on the current row opens it (as a
    // double-click does) and Delete asks to delete the selected row (as the
    // ribbon's delete button does). Elsewhere the keys go on to the window
    // (Enter to a dialog's default button).
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        const QModelIndex current = currentIndex();
        const bool onSelectedRow =
            current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex());
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && onSelectedRow &&
            isSignalConnected(QMetaMethod::fromSignal(&CReportGrid::RowEntered))) {
            event->accept();
            Q_EMIT RowEntered(GetRowRecord(current.row()));
            return;
        }
        if (event->key() == Qt::Key_Delete && !GetSelectedRows().empty() &&
            isSignalConnected(QMetaMethod::fromSignal(&CReportGrid::DeleteRequested))) {
            event->accept();
            Q_EMIT DeleteRequested();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QPoint CReportGrid::ContextMenuPoint() const
{
    // Under the current cell when it is in view, else at the rows' corner.
    const QRect cell = visualRect(currentIndex());
    if (cell.isValid() && viewport()->rect().intersects(cell))
        return QPoint(cell.left() + std::min(cell.width(), 20), cell.bottom());
    return QPoint(0, 0);
}

void CReportGrid::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The row it was asked on: under the mouse, or the current one from
    // the keyboard.
    CReportRecord* row = nullptr;
    if (event->reason() == QContextMenuEvent::Keyboard)
        row = currentIndex().isValid() ? GetRowRecord(currentIndex().row()) : nullptr;
    else
        row = HitTest(event->pos()).first;
    Q_EMIT RowMenuRequested(&menu, row);
    if (!menu.isEmpty())
        menu.addSeparator();
    QAction* excel = menu.addAction(QStringLiteral("엑셀로 저장"));
    excel->setShortcut(QKeySequence::Save);
    QAction* csv = menu.addAction(QStringLiteral("CSV로 저장"));
    QAction* copy = menu.addAction(QStringLiteral("복사"));
    copy->setShortcut(QKeySequence::Copy);
    const size_t nSelected = GetSelectedRows().size();
    copy->setEnabled(nSelected > 0);
    // What the guard refuses is shown disabled, the reason as its tooltip.
    if (const QString refusal = HoldsPersonalData() ? ExportRefusal() : QString();
        !refusal.isEmpty()) {
        menu.setToolTipsVisible(true);
        for (QAction* action : {excel, csv, copy}) {
            if (action == copy && nSelected <= 1)
                continue;
            action->setEnabled(false);
            action->setToolTip(refusal);
        }
    }
    // From the keyboard (the menu key, Shift+F10) the menu opens at the
    // current row rather than wherever the mouse is.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(ContextMenuPoint())
                          : event->globalPos();
    // The command runs once the menu has closed, not inside its loop.
    QAction* chosen = menu.exec(at);
    event->accept();
    if (chosen == excel)
        SaveShownAsExcel();
    else if (chosen == csv)
        SaveShownAsCsv();
    else if (chosen == copy)
        CopySelectedRows();
}

QWidget* MakeReportGrid(const ControlEntry&, QWidget* parent)
{
    return new CReportGrid(parent);
}
