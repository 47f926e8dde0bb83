/*
 * Holds a grid's records and columns and serves them to Qt's views. Records come in one by one
 * through AddRecord, then Populate, or all at once through ReplaceRecords. A cell is found by
 * taking the record from the row and the item index from the column. Changes to the shown rows or
 * the columns run between Qt's begin and end calls and raise m_nGeneration. Replaced records wait
 * in m_retired and are then freed on a pool thread.
 */
#include "core/report/ReportModel.h"

#include "core/report/ReportRecordItem.h"

#include <QThreadPool>
#include <QTimer>

CReportModel::CReportModel(QObject* parent) : QAbstractTableModel(parent) {}

CReportModel::~CReportModel() = default;

// A std::function must be copyable and a vector of unique_ptr is not, so the task holds the vector
// through a shared_ptr.
void CReportModel::DiscardRecords(std::vector<std::unique_ptr<CReportRecord>> records)
{
    if (records.empty())
        return;
    // A million records take a quarter of a second to free: a pool thread
    // frees them while the window goes on.
    QThreadPool::globalInstance()->start(
        [discarded = std::make_shared<std::vector<std::unique_ptr<CReportRecord>>>(
             std::move(records))] { discarded->clear(); });
}

void CReportModel::FreeRetiredRecords()
{
    // Nothing points into them once the new list is shown.
    DiscardRecords(std::move(m_retired));
    // Leaves the list plainly empty after the move, as RetireRecords swaps it into m_records.
    m_retired.clear();
}

CReportColumn* CReportModel::AddColumn(std::unique_ptr<CReportColumn> pColumn)
{
    const int column = GetColumnCount();
    beginInsertColumns(QModelIndex(), column, column);
    ++m_nGeneration;
    m_columns.push_back(std::move(pColumn));
    endInsertColumns();
    // Stays valid until RemoveAllColumns(): when the vector grows, only the owning pointers move,
    // not the columns.
    return m_columns.back().get();
}

void CReportModel::RemoveAllColumns()
{
    // With no columns the last index below would be -1, which is no valid range.
    if (m_columns.empty())
        return;
    beginRemoveColumns(QModelIndex(), 0, GetColumnCount() - 1);
    ++m_nGeneration;
    m_columns.clear();
    endRemoveColumns();
}

CReportColumn* CReportModel::GetColumn(int nColumn) const
{
    if (nColumn < 0 || nColumn >= GetColumnCount())
        return nullptr;
    return m_columns[size_t(nColumn)].get();
}

CReportRecord* CReportModel::AddRecord(std::unique_ptr<CReportRecord> pRecord)
{
    // Not announced: rowCount() stays as it is until Populate().
    if (m_records.size() == m_records.capacity())
        Q_EMIT recordsAboutToMove();
    // Only a push into a full array moves the pointers, hence the signal just before. The records
    // themselves stay put, so record pointers returned earlier still hold.
    m_records.push_back(std::move(pRecord));
    return m_records.back().get();
}

void CReportModel::RetireRecords()
{
    // Freeing 100,000 records takes longer than showing them: the list goes
    // once control is back in the event loop, after the new list is shown.
    // At most one list waits: an earlier one still waiting goes now.
    FreeRetiredRecords();
    // m_retired is empty here, so the swap also leaves m_records empty for the next list.
    m_retired.swap(m_records);
    if (!m_retired.empty())
        QTimer::singleShot(0, this, &CReportModel::FreeRetiredRecords);
}

void CReportModel::ResetContent()
{
    // Comes before the records are retired: its signal makes CReportProxyModel end work that still
    // reads them.
    beginResetModel();
    ++m_nGeneration;
    RetireRecords();
    // The next list is most likely as long as this one.
    m_records.reserve(m_retired.size());
    m_nShownRecords = 0;
    endResetModel();
}

void CReportModel::ReplaceRecords(std::vector<std::unique_ptr<CReportRecord>> records)
{
    beginResetModel();
    // Raised exactly once: PrepareRows marks its rows for the current generation plus one, and a
    // second step here would make Rebuild() discard them.
    ++m_nGeneration;
    RetireRecords();
    m_records = std::move(records);
    m_nShownRecords = GetRecordCount();
    endResetModel();
}

void CReportModel::Populate()
{
    beginResetModel();
    ++m_nGeneration;
    m_nShownRecords = GetRecordCount();
    endResetModel();
}

CReportRecord* CReportModel::GetRecord(int nIndex) const
{
    // Checked against all records, not just the shown ones, so a record can be read before
    // Populate().
    if (nIndex < 0 || nIndex >= GetRecordCount())
        return nullptr;
    return m_records[size_t(nIndex)].get();
}

CReportRecordItem* CReportModel::GetItem(int nRow, int nColumn) const
{
    const CReportRecord* record = GetRecord(nRow);
    const CReportColumn* column = GetColumn(nColumn);
    if (!record || !column)
        return nullptr;
    // The column's item index counts, not its position: column 0 may show item 3.
    return record->GetItem(column->GetItemIndex());
}

QString CReportModel::GetCaption(int nRow, int nColumn) const
{
    const CReportRecordItem* item = GetItem(nRow, nColumn);
    return item ? item->GetCaption() : QString();
}

void CReportModel::SetIcons(const QList<QIcon>& icons)
{
    m_icons = icons;
    // Without rows or columns there are no valid corner indexes to announce.
    if (m_nShownRecords > 0 && !m_columns.empty())
        Q_EMIT dataChanged(index(0, 0), index(m_nShownRecords - 1, GetColumnCount() - 1),
                           {Qt::DecorationRole});
}

int CReportModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_nShownRecords;
}

int CReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetColumnCount();
}

QVariant CReportModel::data(const QModelIndex& index, int role) const
{
    // Also turns away indexes of another model or out of range, so the column lookup for the
    // alignment below stays within m_columns.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const CReportRecordItem* item = GetItem(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return item ? item->GetCaption() : QString();
    case SortRole:
        if (!item)
            return QString();
        switch (item->GetKind()) {
        case CReportRecordItem::Kind::Number:
            return item->GetNumber();
        case CReportRecordItem::Kind::DateTime:
            return item->GetDateTime();
        case CReportRecordItem::Kind::Text:
            return item->GetText().toString();
        }
        return QVariant();
    case Qt::DecorationRole:
        // An index beyond the list shows no icon: with two icons, 2 gives none.
        if (item && item->GetIconIndex() >= 0 && item->GetIconIndex() < m_icons.size())
            return m_icons.at(item->GetIconIndex());
        return QVariant();
    case Qt::TextAlignmentRole:
        // Keeps the column's left, right or centre setting and centres vertically whatever else it
        // holds.
        return int((m_columns[size_t(index.column())]->GetAlignment() & Qt::AlignHorizontal_Mask) |
                   Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to Qt's default, so the column access below
    // is in range.
    if (orientation != Qt::Horizontal || section < 0 || section >= GetColumnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const CReportColumn& column = *m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.GetCaption();
    case Qt::TextAlignmentRole:
        return int((column.GetAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags CReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
