#include "core/ListReader.h"

#include "core/lists/ListColumnCheck.h"
#include "db/DatabaseSession.h"
#include "log/Log.h"

#include <QCoreApplication>

#include <atomic>

namespace {

CListReader* g_pApplicationListReader = nullptr;

// A read shows how far it is once it has run this long, then this often.
constexpr int kFirstProgressMs = 500;
constexpr int kProgressEveryMs = 100;

// Blocks fetched ahead of the records being made: enough to keep both
// threads busy, few enough to cost little memory (a block of the shop list is
// about half a megabyte).
constexpr size_t kBlocksAhead = 4;

using RecordMaker = std::function<std::unique_ptr<CReportRecord>(const CStatement&)>;

// Makes the records of every row `statement` fetches, in their order. A list
// longer than one block has its records made on a thread of its own while
// this one fetches the next blocks from the driver: on a machine of two or
// more cores the list takes about as long as the driver alone. False when
// the statement cannot hand its rows over a block at a time.
bool MakeRecordsInBlocks(CStatement& statement, const RecordMaker& make,
                         const std::atomic<bool>& cancelled, std::atomic<int>& rows,
                         ReportRecords& records)
{
    if (!statement.BeginBlocks())
        return false;
    using Block = CStatement::RowBlock;
    int made = 0;
    const auto makeFrom = [&](CStatement& reader, const Block& block) {
        reader.ReadFrom(block);
        while (!cancelled.load(std::memory_order_relaxed) && reader.Fetch()) {
            if (auto record = make(reader))
                records.push_back(std::move(record));
            rows.store(++made, std::memory_order_relaxed);
        }
    };
    const std::unique_ptr<CStatement> reader = statement.BlockReader();
    auto block = std::make_unique<Block>();
    if (cancelled || !statement.FetchBlock(*block)) {
        statement.EndBlocks();
        return true;
    }
    if (!block->IsFull()) {
        // A short list: not worth a thread.
        do
            makeFrom(*reader, *block);
        while (!cancelled && statement.FetchBlock(*block));
        statement.EndBlocks();
        return true;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Block>> full;
    std::vector<std::unique_ptr<Block>> spare;
    bool fetched = false;
    full.push_back(std::move(block));
    std::thread maker([&] {
        for (;;) {
            std::unique_ptr<Block> next;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return !full.empty() || fetched; });
                if (full.empty())
                    return;
                next = std::move(full.front());
                full.pop_front();
            }
            makeFrom(*reader, *next);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                spare.push_back(std::move(next));
            }
            changed.notify_all();
        }
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return full.size() < kBlocksAhead; });
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!block)
            block = std::make_unique<Block>();
        if (cancelled || !statement.FetchBlock(*block))
            break;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            full.push_back(std::move(block));
        }
        changed.notify_all();
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        fetched = true;
    }
    changed.notify_all();
    maker.join();
    // The driver writes no more into the blocks, which go with this call.
    statement.EndBlocks();
    return true;
}

} // namespace

struct CListReader::Job
{
    explicit Job(ListReadRequest r) : request(std::move(r)) {}

    ListReadRequest request;
    std::atomic<bool> cancelled{false};
    std::atomic<int> rows{0};
    // Written by the reader's thread before `finished`; read after it.
    ListReadResult result;
    CDatabaseSession::HeldNotices heldNotices;
    bool finished = false; // under the reader's mutex
    // The running statement, for a cancel from the window's thread; under
    // the reader's mutex.
    CStatement* statement = nullptr;
    // The window's thread only: called once, by Finish.
    ListReadContinuation then;
};

CListReader::CListReader(CDatabaseSession& session, QObject* parent)
    : QObject(parent), m_session(session)
{
    m_progressTimer.setSingleShot(false);
    connect(&m_progressTimer, &QTimer::timeout, this, &CListReader::OnProgressTimer);
    m_session.SetBackgroundUseEnder([this] { EndReads(); });
    m_thread = std::thread([this] { Work(); });
}

CListReader::~CListReader()
{
    m_session.SetBackgroundUseEnder({});
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        EndLocked([](const Job&) { return true; });
        m_bStopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
    if (g_pApplicationListReader == this)
        g_pApplicationListReader = nullptr;
}

void CListReader::CancelLocked(const std::shared_ptr<Job>& job)
{
    job->cancelled = true;
    if (job->statement)
        job->statement->Cancel();
}

void CListReader::ReturnFromRead(const std::shared_ptr<Job>& job)
{
    QMetaObject::invokeMethod(
        this, [this, job] { Finish(*job); }, Qt::QueuedConnection);
}

void CListReader::Finish(Job& job)
{
    if (--m_nWaiting == 0) {
        m_progressTimer.stop();
        Q_EMIT Idle();
    }
    // What the session had to say is said on the window's thread.
    for (const CDatabaseSession::HeldNotice& notice : std::as_const(job.heldNotices))
        CDatabaseSession::Tell(notice.text, notice.kind);
    if (job.cancelled)
        job.result.outcome = ListReadOutcome::Cancelled;
    // Taken out of the job so that what it holds goes on this thread too.
    const ListReadContinuation then = std::move(job.then);
    job.then = nullptr;
    if (then)
        then(std::move(job.result));
}

bool CListReader::EndLocked(const std::function<bool(const Job&)>& which)
{
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (!which(**it)) {
            ++it;
            continue;
        }
        CancelLocked(*it);
        (*it)->finished = true;
        ReturnFromRead(*it);
        it = m_queue.erase(it);
    }
    if (!m_running || !which(*m_running))
        return false;
    CancelLocked(m_running);
    return true;
}

void CListReader::Read(ListReadRequest request, ListReadContinuation then)
{
    auto job = std::make_shared<Job>(std::move(request));
    job->then = std::move(then);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A newer read of the same list makes the older one pointless.
        if (const QObject* owner = job->request.owner)
            EndLocked([owner](const Job& old) { return old.request.owner == owner; });
        m_queue.push_back(job);
    }
    m_changed.notify_all();
    if (m_nWaiting++ == 0) {
        m_progressTimer.start(kFirstProgressMs);
        Q_EMIT Started();
    }
}

void CListReader::EndReads()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (EndLocked([](const Job&) { return true; }))
        WaitUntilFree(lock);
}

void CListReader::EndReadsWithin(const QObject* root)
{
    const auto within = [root](const QObject* owner) {
        for (const QObject* o = owner; o; o = o->parent()) {
            if (o == root)
                return true;
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(m_mutex);
    if (EndLocked([&within](const Job& job) { return within(job.request.owner); }))
        WaitUntilFree(lock);
}

void CListReader::WaitUntilFree(std::unique_lock<std::mutex>& lock)
{
    // The reader's thread ends a cancelled read at its next row or when the
    // server gives up the statement.
    m_changed.wait(lock, [this] { return !m_running; });
}

bool CListReader::IsReading() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running || !m_queue.empty();
}

int CListReader::RowsRead() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running ? m_running->rows.load() : 0;
}

void CListReader::OnProgressTimer()
{
    m_progressTimer.setInterval(kProgressEveryMs);
    if (IsReading())
        Q_EMIT Progress(RowsRead());
}

void CListReader::Work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
            m_running = job;
        }
        if (!job->cancelled)
            Run(*job);
        // The records of a cancelled read are freed here once the session is
        // free again: half a list of a million rows takes a while.
        ReportRecords discarded;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (job->cancelled)
                discarded.swap(job->result.records);
            job->finished = true;
            m_running.reset();
        }
        m_changed.notify_all();
        ReturnFromRead(job);
    }
}

void CListReader::Run(Job& job)
{
    const CDatabaseSession::BackgroundThread background(&job.heldNotices);
    CStatement statement(m_session);
    statement.BindColumns(job.request.columns);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        job.statement = &statement;
        // A cancel that came before the statement existed still counts.
        if (job.cancelled)
            statement.Cancel();
    }
    const int rc = job.request.withReturnValue
                       ? m_session.ExecuteProcedureReturnRows(statement, job.request.call)
                       : m_session.ExecuteProcedure(statement, job.request.call);
    ListReadResult& result = job.result;
    // A result whose columns are not the list's shows no rows.
    if (CDatabaseSession::RowCallSucceeded(rc) &&
        (!job.request.checked || ResultHasListColumns(statement, *job.request.checked))) {
        const auto& make = job.request.makeRecord;
        if (!make ||
            !MakeRecordsInBlocks(statement, make, job.cancelled, job.rows, result.records)) {
            int rows = 0;
            while (!job.cancelled.load(std::memory_order_relaxed) && statement.Fetch()) {
                if (make) {
                    if (auto record = make(statement))
                        result.records.push_back(std::move(record));
                }
                job.rows.store(++rows, std::memory_order_relaxed);
            }
        }
        result.outcome = ListReadOutcome::Done;
    } else {
        result.outcome = ListReadOutcome::Failed;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        job.statement = nullptr;
    }
    statement.Close();
    result.returnValue = statement.ReturnValue();
    if (job.cancelled)
        qCInfo(lcDb).noquote() << job.request.call.Procedure() << "read ended after"
                               << job.rows.load() << "rows";
    else if (result.outcome == ListReadOutcome::Done)
        qCDebug(lcDb).noquote() << job.request.call.Procedure() << "read" << job.rows.load()
                                << "rows";
}

CListReader& ApplicationListReader()
{
    // Made on first use, once the application object exists, and gone with
    // it: before the session, whose calls then no longer ask it to end.
    if (!g_pApplicationListReader)
        g_pApplicationListReader =
            new CListReader(ApplicationSession(), QCoreApplication::instance());
    return *g_pApplicationListReader;
}
