#pragma once

#include "core/report/ReportModel.h"

#include <QAbstractProxyModel>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CReportRecord;
struct ReportProxyJob;
struct ReportSortKeys;

// Sorts a grid's records by the clicked column's items (numbers by value,
// date-times by date, texts as text ignoring case) and keeps only the
// records that pass the word filter.
//
// Built for lists of a million rows: a list neither sorted nor filtered is
// shown as it came, with nothing made per row; otherwise the shown rows are
// one array of record numbers, sorted by comparing keys copied into
// contiguous arrays (made on a column's first sort) without model indexes;
// the filter scans the items' shown texts in the current order, so a new
// filter never sorts again.
//
// Long lists are sorted and filtered on worker threads: sort() and
// ApplyFilter() hand the work over and return; the new rows are put in
// place (one layout change or reset) from the window's event loop when the
// work is done, the window painting and taking input meanwhile. What the
// operator asks for meanwhile (another click, another keystroke) goes after
// it, as if it had waited; a change of the records (a list read again) ends
// the work before they go.
class CReportProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    // Lists shorter than this are sorted and filtered at once, on the
    // window's thread.
    static constexpr int kDefaultBackgroundRows = 50000;

    explicit CReportProxyModel(CReportModel* pModel, QObject* parent = nullptr);
    ~CReportProxyModel() override;

    // The words every shown record must contain and the columns searched for
    // them. SetFilter takes effect at the source model's next reset;
    // ApplyFilter at once, on the records shown now.
    void SetFilter(const QStringList& words, std::vector<int> searchedColumns);
    void ApplyFilter(const QStringList& words, std::vector<int> searchedColumns);

    // Starts working out on worker threads the rows of `records` (about to
    // replace the source's in its next reset) for the sort and filter asked
    // for, so that the reset only takes them; `then` is told on the window's
    // thread, true once they are ready, false when the work ended first (the
    // source's records changed, another sort or filter was asked for, or
    // another preparation began). Without a preparation the reset works
    // them out.
    enum class Preparation
    {
        NotNeeded, // short, or neither sorted nor filtered: shown at once
        Started,
    };
    Preparation PrepareRows(ReportRecordSpan records, std::function<void(bool ready)> then);
    // A sort, filter or preparation is being worked out on worker threads.
    bool IsWorking() const { return m_job != nullptr; }

    // From how many shown records a sort or filter runs on worker threads
    // (0: always; INT_MAX: never).
    void SetBackgroundRows(int nRows) { m_nBackgroundRows = nRows; }
    // Ends a sort or filter still being worked out, without showing it:
    // once this returns, no thread reads the records any more.
    void EndWork();

    // The record shown at a row; -1 outside the rows.
    int SourceRow(int nRow) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_nSortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct SortRequest
    {
        int column;
        bool descending;
    };

    void OnSourceReset();
    void Rebuild();
    int ItemIndexOf(int column) const;
    void AddFilter(ReportProxyJob& job) const;
    // The work of the sorts and the filter asked for and not shown yet.
    std::shared_ptr<ReportProxyJob> MakeJob() const;
    // The work a reset to `records` asks for: the latest sort, on the order
    // the records came in, and the filter.
    std::shared_ptr<ReportProxyJob> MakeResetJob(ReportRecordSpan records) const;
    static bool SameWork(const ReportProxyJob& a, const ReportProxyJob& b);
    // Works out what was asked for and shows it.
    void Settle();
    // Hands a job to worker threads; Finish shows it (or keeps it for the
    // reset) once they are done, unless it ended first.
    void RunInBackground(const std::shared_ptr<ReportProxyJob>& job);
    void Finish(const std::shared_ptr<ReportProxyJob>& job);
    // Shows what a job made: one layout change, or a reset for a filter.
    void Apply(ReportProxyJob& job);
    // Takes a job's rows, order and keys as the ones shown.
    void Take(ReportProxyJob& job);

    CReportModel* m_pModel;
    // The filter asked for.
    QStringList m_words;
    std::vector<int> m_searchedColumns;
    int m_nSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_nBackgroundRows = kDefaultBackgroundRows;

    // How many records the source shows; every record in the current sort
    // order (empty: the records' own); the shown ones, a subsequence (not
    // made while every record is shown). They change only when no job runs:
    // a job reads them.
    size_t m_nRecords = 0;
    std::vector<int> m_order;
    bool m_bAllShown = true;
    std::vector<int> m_rows;
    std::vector<char> m_shown; // by record, while not all are shown
    // The filter m_shown reflects.
    QStringList m_shownWords;
    std::vector<int> m_shownColumns;
    // Record → shown row (-1 hidden), made when first asked for; not made
    // while the rows are the records in their own order.
    mutable std::vector<int> m_inverse;
    // Sort keys by column, made once for the records shown.
    std::vector<std::shared_ptr<const ReportSortKeys>> m_keys;

    // Sorts asked for since m_order was last made, in the order asked.
    std::vector<SortRequest> m_pendingSorts;
    bool m_bFilterPending = false;
    std::shared_ptr<ReportProxyJob> m_job;
    // The rows worked out for the source's next reset.
    std::shared_ptr<ReportProxyJob> m_prepared;
};
