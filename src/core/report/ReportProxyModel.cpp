#include "core/report/ReportProxyModel.h"

#include "core/report/ReportFilterNarrowing.h"
#include "core/report/ReportModel.h"
#include "core/report/ReportNumberCaption.h"
#include "core/report/ReportProxyJob.h"
#include "core/report/ReportWorkerThreads.h"

#include <thread>
#include <utility>

CReportProxyModel::CReportProxyModel(CReportModel* pModel, QObject* parent)
    : QAbstractProxyModel(parent), m_pModel(pModel)
{
    setSourceModel(pModel);
    // Work still running on the records ends before they change.
    connect(pModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        EndWork();
        beginResetModel();
    });
    connect(pModel, &QAbstractItemModel::modelReset, this, &CReportProxyModel::OnSourceReset);
    connect(pModel, &CReportModel::recordsAboutToMove, this, &CReportProxyModel::EndWork);
    connect(pModel, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                beginInsertColumns(QModelIndex(), first, last);
            });
    connect(pModel, &QAbstractItemModel::columnsInserted, this, [this] {
        m_keys.clear();
        endInsertColumns();
    });
    connect(pModel, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                EndWork();
                beginRemoveColumns(QModelIndex(), first, last);
            });
    connect(pModel, &QAbstractItemModel::columnsRemoved, this, [this] {
        m_keys.clear();
        if (m_nSortColumn >= m_pModel->GetColumnCount())
            m_nSortColumn = -1;
        endRemoveColumns();
    });
    connect(pModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Only the icons change in place, for every row at once.
                if (rowCount() > 0 && columnCount() > 0)
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                                       roles);
            });
}

CReportProxyModel::~CReportProxyModel()
{
    EndWork();
}

void CReportProxyModel::OnSourceReset()
{
    Rebuild();
    endResetModel();
}

void CReportProxyModel::Rebuild()
{
    m_keys.assign(size_t(m_pModel->GetColumnCount()), nullptr);
    // Every record in the order it came, all shown: nothing per row is
    // made for that, so a list that is neither sorted nor filtered is shown
    // at once however long.
    m_nRecords = size_t(m_pModel->rowCount());
    m_bAllShown = true;
    m_order = {};
    m_rows = {};
    m_shown = {};
    m_inverse = {};
    m_pendingSorts.clear();
    m_bFilterPending = false;
    const std::shared_ptr<ReportProxyJob> job = MakeResetJob(m_pModel->ShownRecords());
    const std::shared_ptr<ReportProxyJob> prepared = std::move(m_prepared);
    m_prepared = nullptr;
    if (prepared && prepared->forGeneration == m_pModel->GetGeneration() &&
        SameWork(*prepared, *job)) {
        Take(*prepared);
        return;
    }
    // On this thread, with helpers for a long list: this is the list being
    // shown, inside the model's reset. The keys of a column are made when
    // it is first sorted by, not with the list: at a million rows the
    // number and date columns' keys would hold the window for longer than
    // the rest of the list's showing.
    ComputeProxyJob(*job);
    Take(*job);
}

CReportProxyModel::Preparation CReportProxyModel::PrepareRows(ReportRecordSpan records,
                                                              std::function<void(bool)> then)
{
    EndWork();
    m_prepared = nullptr;
    const std::shared_ptr<ReportProxyJob> job = MakeResetJob(records);
    if (records.size < size_t(m_nBackgroundRows) || (job->sorts.empty() && job->words.isEmpty()))
        return Preparation::NotNeeded;
    job->forReset = true;
    job->forGeneration = m_pModel->GetGeneration() + 1;
    job->prepared = std::move(then);
    RunInBackground(job);
    return Preparation::Started;
}

int CReportProxyModel::ItemIndexOf(int column) const
{
    const CReportColumn* pColumn = m_pModel->GetColumn(column);
    return pColumn ? pColumn->GetItemIndex() : -1;
}

void CReportProxyModel::AddFilter(ReportProxyJob& job) const
{
    job.filter = true;
    job.words = m_words;
    for (const QString& word : m_words)
        job.wordsInNumbers.push_back(CouldBeInNumber(word));
    job.searchedColumns = m_searchedColumns;
    for (int column : m_searchedColumns)
        job.searchedItems.push_back(ItemIndexOf(column));
}

std::shared_ptr<ReportProxyJob> CReportProxyModel::MakeResetJob(ReportRecordSpan records) const
{
    // Nothing of the list shown now: no order, rows or keys.
    static const std::vector<int> kNoRows;
    static const std::vector<char> kNoMarks;
    auto job = std::make_shared<ReportProxyJob>();
    job->records = records;
    job->pOrder = &kNoRows;
    job->pRows = &kNoRows;
    job->pShown = &kNoMarks;
    if (m_nSortColumn >= 0 && m_nSortColumn < m_pModel->GetColumnCount()) {
        ReportProxyJob::Sort sort;
        sort.column = m_nSortColumn;
        sort.itemIndex = ItemIndexOf(m_nSortColumn);
        sort.descending = m_sortOrder == Qt::DescendingOrder;
        job->sorts.push_back(std::move(sort));
    }
    AddFilter(*job);
    if (records.size >= size_t(m_nBackgroundRows))
        job->threads = ReportWorkerThreads();
    return job;
}

bool CReportProxyModel::SameWork(const ReportProxyJob& a, const ReportProxyJob& b)
{
    const auto sameSort = [](const ReportProxyJob::Sort& x, const ReportProxyJob::Sort& y) {
        return x.column == y.column && x.itemIndex == y.itemIndex && x.descending == y.descending;
    };
    return a.records.data == b.records.data && a.records.size == b.records.size &&
           std::equal(a.sorts.begin(), a.sorts.end(), b.sorts.begin(), b.sorts.end(), sameSort) &&
           a.words == b.words && a.searchedItems == b.searchedItems;
}

std::shared_ptr<ReportProxyJob> CReportProxyModel::MakeJob() const
{
    auto job = std::make_shared<ReportProxyJob>();
    job->records = m_pModel->ShownRecords();
    job->pOrder = &m_order;
    job->pRows = &m_rows;
    job->pShown = &m_shown;
    job->allShown = m_bAllShown;
    for (const SortRequest& request : m_pendingSorts) {
        ReportProxyJob::Sort sort;
        sort.column = request.column;
        sort.descending = request.descending;
        if (request.column >= 0) {
            sort.itemIndex = ItemIndexOf(request.column);
            if (size_t(request.column) < m_keys.size())
                sort.keys = m_keys[size_t(request.column)];
        }
        job->sorts.push_back(std::move(sort));
    }
    if (m_bFilterPending) {
        AddFilter(*job);
        job->narrows = !m_bAllShown && m_searchedColumns == m_shownColumns &&
                       FilterNarrows(m_shownWords, m_words);
    }
    return job;
}

void CReportProxyModel::SetFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    m_words = words;
    m_searchedColumns = std::move(searchedColumns);
}

void CReportProxyModel::ApplyFilter(const QStringList& words, std::vector<int> searchedColumns)
{
    m_words = words;
    m_searchedColumns = std::move(searchedColumns);
    if (m_nRecords != size_t(m_pModel->rowCount()))
        return; // the source's next reset filters
    m_bFilterPending = true;
    Settle();
}

void CReportProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column >= m_pModel->GetColumnCount())
        column = -1;
    m_nSortColumn = column;
    m_sortOrder = order;
    if (m_nRecords != size_t(m_pModel->rowCount()))
        return; // the source's next reset sorts
    m_pendingSorts.push_back({column, order == Qt::DescendingOrder});
    Settle();
}

void CReportProxyModel::Settle()
{
    // A job still running is worked out again with the rest: it did not
    // show anything yet, and what is asked now goes after it.
    EndWork();
    std::shared_ptr<ReportProxyJob> job = MakeJob();
    if (m_nRecords < size_t(m_nBackgroundRows)) {
        ComputeProxyJob(*job);
        m_pendingSorts.clear();
        m_bFilterPending = false;
        Apply(*job);
        return;
    }
    job->threads = ReportWorkerThreads();
    RunInBackground(job);
}

void CReportProxyModel::RunInBackground(const std::shared_ptr<ReportProxyJob>& job)
{
    m_job = job;
    job->worker = std::thread([this, job] {
        ComputeProxyJob(*job);
        QMetaObject::invokeMethod(
            this, [this, job] { Finish(job); }, Qt::QueuedConnection);
    });
}

void CReportProxyModel::Finish(const std::shared_ptr<ReportProxyJob>& job)
{
    if (job != m_job)
        return; // ended meanwhile
    job->worker.join();
    m_job = nullptr;
    if (job->forReset) {
        m_prepared = job;
        if (job->prepared)
            std::exchange(job->prepared, nullptr)(true);
        return;
    }
    m_pendingSorts.clear();
    m_bFilterPending = false;
    Apply(*job);
}

void CReportProxyModel::EndWork()
{
    if (!m_job)
        return;
    const std::shared_ptr<ReportProxyJob> job = std::move(m_job);
    m_job = nullptr;
    job->cancelled = true;
    job->worker.join();
    // Told from the event loop: the caller is in the middle of a change.
    if (job->prepared)
        QMetaObject::invokeMethod(
            this, [prepared = std::exchange(job->prepared, nullptr)] { prepared(false); },
            Qt::QueuedConnection);
}

void CReportProxyModel::Take(ReportProxyJob& job)
{
    if (m_keys.size() < size_t(m_pModel->GetColumnCount()))
        m_keys.resize(size_t(m_pModel->GetColumnCount()));
    for (const ReportProxyJob::Sort& sort : job.sorts) {
        if (sort.column >= 0 && size_t(sort.column) < m_keys.size() && !m_keys[size_t(sort.column)])
            m_keys[size_t(sort.column)] = sort.keys;
    }
    if (!job.sorts.empty())
        m_order.swap(job.order);
    if (job.filter) {
        m_shown.swap(job.shown);
        m_shownWords = job.words;
        m_shownColumns = job.searchedColumns;
    }
    m_bAllShown = job.allShown;
    m_rows.swap(job.rows);
    m_inverse.swap(job.inverse);
}

void CReportProxyModel::Apply(ReportProxyJob& job)
{
    if (job.filter) {
        beginResetModel();
        Take(job);
        endResetModel();
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<int> persistentRecords;
    persistentRecords.reserve(size_t(persistent.size()));
    for (const QModelIndex& index : persistent)
        persistentRecords.push_back(SourceRow(index.row()));
    Take(job);
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const QModelIndex source = m_pModel->index(persistentRecords[size_t(i)], 0);
        const QModelIndex row = mapFromSource(source);
        moved.append(row.isValid() ? index(row.row(), persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CReportProxyModel::SourceRow(int nRow) const
{
    if (nRow < 0 || nRow >= rowCount())
        return -1;
    if (!m_bAllShown)
        return m_rows[size_t(nRow)];
    return m_order.empty() ? nRow : m_order[size_t(nRow)];
}

QModelIndex CReportProxyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex CReportProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CReportProxyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_bAllShown ? m_nRecords : m_rows.size());
}

int CReportProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pModel->GetColumnCount();
}

bool CReportProxyModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex CReportProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    return m_pModel->index(SourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex CReportProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != m_pModel)
        return QModelIndex();
    const int record = sourceIndex.row();
    if (record < 0 || size_t(record) >= m_nRecords)
        return QModelIndex();
    if (m_bAllShown && m_order.empty())
        return index(record, sourceIndex.column());
    if (m_inverse.size() != m_nRecords) {
        m_inverse.assign(m_nRecords, -1);
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row)
            m_inverse[size_t(SourceRow(row))] = row;
    }
    if (m_inverse[size_t(record)] < 0)
        return QModelIndex();
    return index(m_inverse[size_t(record)], sourceIndex.column());
}

QVariant CReportProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns are the source's, one for one, with or without rows.
    if (orientation == Qt::Horizontal)
        return m_pModel->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}
