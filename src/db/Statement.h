#pragma once

#include "platform/Odbc.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class CDatabaseSession;
class ProcedureCall;

// The kinds of result columns a caller declares before running a procedure.
enum class ColumnType
{
    Long,      // 4-byte signed integer
    LongLong,  // 8-byte signed integer, for sums beyond the 4-byte range
    Short,     // 2-byte signed integer
    Text,      // wide text, read whole whatever its length
    Timestamp, // ODBC timestamp structure
};

// One statement on the session's connection, used for one procedure call and
// its rows. A caller declares its columns, runs the call through the session,
// fetches while Fetch() is true and closes. Texts are read whole; a NULL
// column reads as empty text, 0 or an all-zero timestamp, never as the value
// of the previous row.
//
// Rows come from the driver a block at a time into bound column arrays (a
// list of 100,000 rows costs the driver's conversion, not a call per column,
// and no string unless Text() asks for one); a text longer than its buffer is
// read again whole. A driver that cannot read a long text inside a block gets the rows
// one at a time, every column read on its own.
class CStatement
{
public:
    explicit CStatement(CDatabaseSession& session);
    ~CStatement();
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    void BindColumns(std::initializer_list<ColumnType> columns);
    void BindColumns(const std::vector<ColumnType>& columns);

    // SQLFetch, then every declared column is read. True for SQL_SUCCESS and
    // SQL_SUCCESS_WITH_INFO; false at the end of the rows or on a failure.
    bool Fetch();

    // Column values of the current row; columns are numbered from 1.
    int Long(int column) const;
    int64_t LongLong(int column) const;
    int16_t Short(int column) const;
    QString Text(int column) const;
    // The same text without a copy, good until the next Fetch: for loading
    // big lists, where a string per cell would cost more than the driver.
    QStringView TextView(int column) const;
    SQL_TIMESTAMP_STRUCT Timestamp(int column) const;
    bool IsNull(int column) const;

    // The names of the result's columns as the driver describes them, in
    // their order; empty without a result.
    QStringList ColumnNames() const;

    // Closes the cursor and frees the statement. After a call run with
    // ExecuteProcedureReturnRows, ReturnValue() holds the procedure's value
    // from here on.
    void Close();
    int ReturnValue() const { return m_nReturn; }

    SQLHSTMT Handle() const;

    // Rows made into records on another thread than the one that fetches
    // them: the fetching statement fills a block of rows at a time
    // (FetchBlock) and hands it over whole; a statement of the other thread
    // (BlockReader) walks that block's rows with Fetch() and the accessors
    // above as if it had fetched them. Texts longer than their buffer are
    // read whole into the block by the fetching thread.
    class RowBlock;
    // True when this statement's rows come in blocks of more than one row:
    // FetchBlock may be used in place of Fetch from here on. Call it once the
    // procedure has run, before any Fetch.
    bool BeginBlocks();
    // The next block of rows into `block` (its buffers reused); false at the
    // end of the rows or on a failure, as Fetch.
    bool FetchBlock(RowBlock& block);
    // No more blocks: the columns are unbound before the cursor closes.
    void EndBlocks();
    // A statement without a handle that reads the blocks of this one.
    std::unique_ptr<CStatement> BlockReader() const;
    // This statement's rows are now those of `block`, which it reads until
    // the next ReadFrom and which must live as long.
    void ReadFrom(const RowBlock& block);

    // Asks the driver, from another thread, to give up the statement's
    // execution or fetch in progress. The statement then fails as a
    // cancelled one: the session shows no diagnostics for it.
    void Cancel();
    bool WasCancelled() const { return m_bCancelled.load(); }

private:
    friend class CDatabaseSession;

    struct Cell
    {
        bool isNull = true;
        int64_t number = 0;
        // A text column's value: `view`, into the bound block or `text`
        // (a text read whole, or any text read a column at a time).
        QString text;
        QStringView view;
        SQL_TIMESTAMP_STRUCT timestamp{};
    };
    struct Parameter
    {
        SQLINTEGER number = 0;
        std::u16string text;
        SQLLEN indicator = 0;
    };

    // The bound arrays of one column, kRowset rows of `width` bytes.
    struct BoundColumn
    {
        std::vector<char> data;
        std::vector<SQLLEN> indicator;
        SQLLEN width = 0;
    };
    enum class FetchMode
    {
        Unknown, // not fetched since the last execution
        Block,
        ColumnWise,
    };

    // The block reader's: no handle of its own.
    CStatement(CDatabaseSession& session, std::vector<ColumnType> columns);

    bool BindArguments(const ProcedureCall& call, bool withReturn);
    bool BindBlock();
    void Unbind();
    void ReadColumns();
    void ReadBlockRow(const std::vector<BoundColumn>& bound, const RowBlock* block);
    void Free();
    const Cell& CellAt(int column) const;

    CDatabaseSession& m_session;
    // Held while the handle is freed, so that a cancel from another thread
    // never reaches a freed handle.
    std::mutex m_handleMutex;
    std::atomic<bool> m_bCancelled{false};
    SQLHSTMT m_hStmt = SQL_NULL_HSTMT;
    uint64_t m_nGeneration = 0;
    std::vector<ColumnType> m_columns;
    std::vector<Cell> m_row;
    std::vector<std::unique_ptr<Parameter>> m_parameters;
    FetchMode m_fetchMode = FetchMode::Unknown;
    std::vector<BoundColumn> m_bound;
    std::vector<SQLUSMALLINT> m_rowStatus;
    SQLULEN m_nFetched = 0;
    SQLULEN m_nBlockRow = 0;
    bool m_bReturnRows = false;
    SQLINTEGER m_nReturn = 0;
    SQLLEN m_nReturnInd = 0;
    // The block a block reader reads.
    const RowBlock* m_pReadBlock = nullptr;
    bool m_bBlocksEnded = false;
};

class CStatement::RowBlock
{
public:
    SQLULEN Rows() const { return m_nFetched; }
    // As many rows as a block holds: more are likely to follow.
    bool IsFull() const { return m_nFetched > 0 && m_nFetched == m_rowStatus.size(); }

private:
    friend class CStatement;
    struct LongText
    {
        SQLULEN row;
        size_t column;
        bool isNull;
        QString text;
    };
    std::vector<BoundColumn> m_columns;
    std::vector<SQLUSMALLINT> m_rowStatus;
    SQLULEN m_nFetched = 0;
    std::vector<LongText> m_longTexts;
};
