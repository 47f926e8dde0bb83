#pragma once

#include "core/report/ReportRecord.h"
#include "db/ProcedureCall.h"
#include "db/Statement.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDatabaseSession;
class CListColumns;

using ReportRecords = std::vector<std::unique_ptr<CReportRecord>>;

// What a list or report reads: the call, its columns and what to make of a
// row. `owner` is the list the rows are for: a new read for the same owner
// ends the one still running or waiting.
struct ListReadRequest
{
    const QObject* owner = nullptr;
    ProcedureCall call;
    std::vector<ColumnType> columns;
    // ExecuteProcedureReturnRows rather than ExecuteProcedure: the value is
    // in the result.
    bool withReturnValue = false;
    // Runs on the reader's thread, once per row; null makes no record.
    std::function<std::unique_ptr<CReportRecord>(const CStatement&)> makeRecord;
    // The list's table (core/lists/): the result's column names are checked
    // against it before any row is read. Null: nothing is checked.
    const CListColumns* checked = nullptr;
};

enum class ListReadOutcome
{
    Done,      // every row read
    Failed,    // the call failed; its diagnostics have been shown
    Cancelled, // ended by the operator, another read of the list or another use of the session
};

struct ListReadResult
{
    ListReadOutcome outcome = ListReadOutcome::Cancelled;
    ReportRecords records;
    int returnValue = 0;
};

// What goes on with a read's result, on the window's thread.
using ListReadContinuation = std::function<void(ListReadResult)>;

// Reads lists and reports off the window's thread. Every view's read goes
// through the one reader of the session: its thread makes the call, fetches
// and makes the records, one read at a time on the one session, while the
// window keeps painting and taking input. Read() returns at once; the read's
// continuation is called on the window's thread, from its event loop, once
// the read has ended: nothing the window does meanwhile runs inside it.
//
// A read ends early (Cancelled) when the operator ends it (EndReads), when a
// new read for the same list starts, or when the window's thread uses the
// session for anything else (the session asks the reader to end first): the
// driver cancels the statement, the cursor is closed and the session is at
// once usable again. A cancelled read is no failure and tells nothing; its
// continuation is still called, with Cancelled. Continuations not yet called
// when the reader goes (the application ending) are not called.
class CListReader : public QObject
{
    Q_OBJECT
public:
    explicit CListReader(CDatabaseSession& session, QObject* parent = nullptr);
    ~CListReader() override;

    // Queues the read; `then` gets its result on the window's thread, after
    // the diagnostics of a failed call have been shown.
    void Read(ListReadRequest request, ListReadContinuation then);

    // Ends every read, running or waiting; returns once the session is free.
    void EndReads();
    // Ends the reads whose owner is `root` or inside it (a view left).
    void EndReadsWithin(const QObject* root);

    bool IsReading() const;
    // No read runs or waits, and every continuation has been called.
    bool IsIdle() const { return m_nWaiting == 0; }
    // Rows read so far by the running read.
    int RowsRead() const;

Q_SIGNALS:
    // A read starts where none ran.
    void Started();
    // A read has run for half a second: how far it is, then every tenth of
    // a second until it ends.
    void Progress(int nRows);
    // No read runs or waits any more.
    void Idle();

private:
    struct Job;
    void Work();
    void Run(Job& job);
    // Marks a job ended; with the lock held.
    void CancelLocked(const std::shared_ptr<Job>& job);
    // Queues the call of the job's continuation on the window's thread.
    void ReturnFromRead(const std::shared_ptr<Job>& job);
    void Finish(Job& job);
    // Ends the waiting reads `which` picks (they return at once) and cancels
    // the running one when it picks that; true then, and the caller waits
    // for the session if it must. With the lock held.
    bool EndLocked(const std::function<bool(const Job&)>& which);
    void WaitUntilFree(std::unique_lock<std::mutex>& lock);
    void OnProgressTimer();

    CDatabaseSession& m_session;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::shared_ptr<Job> m_running;
    bool m_bStopping = false;
    int m_nWaiting = 0; // reads whose continuation has not been called; the window's thread's
    QTimer m_progressTimer;
    std::thread m_thread;
};

// The reader of the process's session.
CListReader& ApplicationListReader();
