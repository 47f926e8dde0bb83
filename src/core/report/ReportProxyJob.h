#pragma once

#include "core/report/ReportModel.h"
#include "core/report/ReportSortKeys.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// One piece of work of a proxy: the sorts asked for, applied in turn to the
// order shown, then the filter; made on the window's thread, worked out on
// it (short lists) or on worker threads, shown on the window's thread.
struct ReportProxyJob
{
    struct Sort
    {
        int column = -1;
        int itemIndex = -1;
        bool descending = false;
        std::shared_ptr<const ReportSortKeys> keys; // null: made by the job
    };

    // Read by the work and unchanged while it runs: the records are the
    // model's, which ends the job before it frees, replaces or moves them;
    // the proxy changes the order, rows and shown marks only when no job
    // runs. An empty order is the records' own; rows are read only when
    // not all are shown.
    ReportRecordSpan records;
    const std::vector<int>* pOrder = nullptr;
    const std::vector<int>* pRows = nullptr;
    const std::vector<char>* pShown = nullptr;
    bool allShown = true;
    std::vector<Sort> sorts;
    bool filter = false;
    bool narrows = false; // the filter's rows are among those shown now
    QStringList words;
    std::vector<char> wordsInNumbers; // per word: CouldBeInNumber
    std::vector<int> searchedColumns;
    std::vector<int> searchedItems; // their item indexes; -1 for none
    int threads = 1;
    std::atomic<bool> cancelled{false};
    // Made for records about to replace the model's, kept for its reset
    // (of the model's generation `forGeneration`) rather than shown.
    bool forReset = false;
    quint64 forGeneration = 0;

    // What the work makes: the order when it sorts, the shown marks when it
    // filters (none when every record is shown), the rows unless every
    // record is shown, and their inverse unless the rows are the records'
    // own order.
    std::vector<int> order;
    std::vector<char> shown;
    std::vector<int> rows;
    std::vector<int> inverse;

    // The window's thread only: the worker, and for rows prepared for a
    // reset what is told when they are ready (true) or the work ended.
    std::thread worker;
    std::function<void(bool ready)> prepared;
};

// Works a job out: its sorts, its filter, the rows they show. Stops early
// when the job is cancelled.
void ComputeProxyJob(ReportProxyJob& job);
