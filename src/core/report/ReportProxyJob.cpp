#include "core/report/ReportProxyJob.h"

#include "core/report/ReportRecordFilter.h"
#include "core/report/ReportWorkerThreads.h"

#include <numeric>

namespace {

// Rows handed to a thread at a time.
constexpr size_t kFilterPart = 16384;

} // namespace

void ComputeProxyJob(ReportProxyJob& job)
{
    const size_t count = job.records.size;
    if (!job.sorts.empty()) {
        if (job.pOrder->empty()) {
            job.order.resize(count);
            std::iota(job.order.begin(), job.order.end(), 0);
        } else {
            job.order = *job.pOrder;
        }
        for (size_t i = 0; i < job.sorts.size(); ++i) {
            ReportProxyJob::Sort& sort = job.sorts[i];
            if (sort.column < 0) {
                std::iota(job.order.begin(), job.order.end(), 0);
                continue;
            }
            for (size_t earlier = 0; earlier < i && !sort.keys; ++earlier) {
                if (job.sorts[earlier].column == sort.column)
                    sort.keys = job.sorts[earlier].keys;
            }
            if (!sort.keys)
                sort.keys = MakeSortKeys(job.records, sort.itemIndex, job.threads, job.cancelled);
            if (!sort.keys ||
                !SortBySortKeys(*sort.keys, job.records, sort.itemIndex, sort.descending, job.order,
                                job.threads, job.cancelled))
                return;
        }
    }
    const std::vector<int>& order = job.sorts.empty() ? *job.pOrder : job.order;
    const auto recordAt = [&order](size_t i) { return order.empty() ? int(i) : order[i]; };
    const std::vector<char>* shown = job.pShown;
    if (job.filter) {
        job.allShown = job.words.isEmpty();
        if (!job.allShown) {
            // Only the rows shown now can pass a narrower filter.
            const size_t candidates = job.narrows ? job.pRows->size() : count;
            job.shown = job.narrows ? *job.pShown : std::vector<char>(count, 0);
            ForEachPart(job.threads, (candidates + kFilterPart - 1) / kFilterPart,
                        [&](size_t part) {
                            if (job.cancelled)
                                return;
                            const size_t end = std::min((part + 1) * kFilterPart, candidates);
                            for (size_t i = part * kFilterPart; i < end; ++i) {
                                const int record = job.narrows ? (*job.pRows)[i] : recordAt(i);
                                job.shown[size_t(record)] =
                                    RecordHasWords(job.records[size_t(record)], job.words,
                                                   job.wordsInNumbers, job.searchedItems);
                            }
                        });
            if (job.cancelled)
                return;
        }
        shown = &job.shown;
    }
    if (!job.allShown) {
        job.rows.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const int record = recordAt(i);
            if ((*shown)[size_t(record)])
                job.rows.push_back(record);
        }
    } else if (order.empty()) {
        return; // the rows are the records in their own order: nothing to invert
    }
    const std::vector<int>& rows = job.allShown ? order : job.rows;
    job.inverse.assign(count, -1);
    for (size_t row = 0; row < rows.size(); ++row)
        job.inverse[size_t(rows[row])] = int(row);
}
