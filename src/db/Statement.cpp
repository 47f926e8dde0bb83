#include "db/Statement.h"

#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Rows per block on PostgreSQL. SQL Server's driver keeps its default result
// set, and so a procedure's output parameter after the rows, only for one row
// per fetch: there a block is one row, still with its columns bound.
constexpr SQLULEN kRowset = 256;
// Characters a bound text holds; longer texts are read again whole.
constexpr SQLLEN kTextChars = 128;

// Collects a text piece by piece, since repeated SQLGetData calls on one column continue where the
// last stopped. A text of 5000 characters arrives as 2047, 2047 and 906; the last piece returns
// SQL_SUCCESS and ends the loop.
QString ReadWholeText(SQLHSTMT hStmt, SQLUSMALLINT column, bool* isNull)
{
    QString text;
    SQLWCHAR buffer[2048];
    *isNull = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(hStmt, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc))
            break;
        if (indicator == SQL_NULL_DATA) {
            *isNull = true;
            return QString();
        }
        // One unit of the buffer goes to the terminator the driver writes. The indicator tells the
        // bytes that were left before this call, not those delivered, so it counts as the length
        // only when it is below the capacity.
        const SQLLEN capacity = SQLLEN(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
        SQLLEN chars = capacity;
        if (indicator != SQL_NO_TOTAL && indicator / SQLLEN(sizeof(SQLWCHAR)) < capacity)
            chars = indicator / SQLLEN(sizeof(SQLWCHAR));
        text.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), chars));
        if (rc == SQL_SUCCESS)
            break; // SQL_SUCCESS_WITH_INFO means the rest is still to come
    }
    return text;
}

} // namespace

// The session is taken back from background use before its connection handle is looked at. Without
// a connection m_hStmt stays null, and the fetching methods then report no rows.
CStatement::CStatement(CDatabaseSession& session) : m_session(session)
{
    session.TakeFromBackground();
    if (session.m_hDbc == SQL_NULL_HDBC)
        return;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.m_hDbc, &m_hStmt)))
        m_hStmt = SQL_NULL_HSTMT;
    // Remembers which connection the handle belongs to; Handle() gives it out only while the
    // session still has this generation.
    m_nGeneration = session.Generation();
}

// Makes a statement that allocates nothing and leaves the session alone. Its rows come through
// m_pReadBlock, so Fetch returns before it would need a handle.
CStatement::CStatement(CDatabaseSession& session, std::vector<ColumnType> columns)
    : m_session(session), m_columns(std::move(columns))
{
    m_row.assign(m_columns.size(), Cell());
}

CStatement::~CStatement()
{
    Free();
}

SQLHSTMT CStatement::Handle() const
{
    // A reconnection freed the handle together with the old connection.
    return m_nGeneration == m_session.Generation() ? m_hStmt : SQL_NULL_HSTMT;
}

// Safe to repeat, as Close is followed by the destructor: the handle is nulled even when it
// belonged to an old connection and must not be freed again.
void CStatement::Free()
{
    const std::lock_guard<std::mutex> lock(m_handleMutex);
    if (Handle() != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
    m_hStmt = SQL_NULL_HSTMT;
}

// Fetch does not hold m_handleMutex, so this gets through while a fetch is waiting on the server.
// The flag is set before SQLCancel so that the fetching thread already sees it when its call
// fails.
void CStatement::Cancel()
{
    const std::lock_guard<std::mutex> lock(m_handleMutex);
    m_bCancelled = true;
    if (m_hStmt != SQL_NULL_HSTMT)
        SQLCancel(m_hStmt);
}

void CStatement::BindColumns(std::initializer_list<ColumnType> columns)
{
    BindColumns(std::vector<ColumnType>(columns));
}

// Nothing reaches the driver yet. Declare the columns before the first fetch of an execution:
// BindBlock sizes m_bound from m_columns, and the two are indexed together afterwards.
void CStatement::BindColumns(const std::vector<ColumnType>& columns)
{
    m_columns = columns;
    m_row.assign(m_columns.size(), Cell());
}

// Binds by address, so m_nReturn and m_parameters must stay in place until the call has run.
// Numbers follow the markers of CallText: with a return value and two arguments, the return value
// is 1 and the arguments are 2 and 3.
bool CStatement::BindArguments(const ProcedureCall& call, bool withReturn)
{
    SQLHSTMT hStmt = Handle();
    // Each execution binds its result afresh at its first fetch.
    Unbind();
    SQLUSMALLINT number = 1;
    m_parameters.clear();
    m_nReturn = 0;
    if (withReturn) {
        m_nReturnInd = 0;
        if (!SQL_SUCCEEDED(SQLBindParameter(hStmt, number++, SQL_PARAM_OUTPUT, SQL_C_SLONG,
                                            SQL_INTEGER, 0, 0, &m_nReturn, 0, &m_nReturnInd)))
            return false;
    }
    for (const QVariant& argument : call.Arguments()) {
        // Allocated on its own so that its address holds when m_parameters grows. A short text may
        // be stored inside the string object itself, and moving that object would move the
        // characters the driver points at.
        auto parameter = std::make_unique<Parameter>();
        SQLRETURN rc;
        if (argument.typeId() == QMetaType::Int) {
            parameter->number = argument.toInt();
            rc = SQLBindParameter(hStmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                  &parameter->number, 0, &parameter->indicator);
        } else {
            const QString text = argument.toString();
            parameter->text = text.toStdU16String();
            // The length is in bytes while the column size below is in characters: "abc" gives 6
            // and 3. An empty text gives 0 and 1, because a driver may refuse a character
            // parameter of size 0; the indicator still marks it as empty.
            parameter->indicator = SQLLEN(parameter->text.size() * sizeof(char16_t));
            const SQLULEN size = std::max<SQLULEN>(parameter->text.size(), 1);
            rc = SQLBindParameter(hStmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                  size > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, size, 0,
                                  parameter->text.data(), parameter->indicator,
                                  &parameter->indicator);
        }
        if (!SQL_SUCCEEDED(rc))
            return false;
        m_parameters.push_back(std::move(parameter));
        ++number;
    }
    return true;
}

// Detaches the driver from the row buffers and returns to Unknown, so the next fetch chooses its
// mode anew. The detaching comes before m_bound is cleared, or the driver would keep pointers into
// freed arrays.
void CStatement::Unbind()
{
    SQLHSTMT hStmt = Handle();
    if (m_fetchMode == FetchMode::Block && hStmt != SQL_NULL_HSTMT) {
        SQLFreeStmt(hStmt, SQL_UNBIND);
        SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
        SQLSetStmtAttr(hStmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    }
    m_fetchMode = FetchMode::Unknown;
    m_bBlocksEnded = false;
    m_bound.clear();
    m_nFetched = 0;
    m_nBlockRow = 0;
}

// Prepares block fetching on an executed statement. A false return makes the caller read column by
// column; the early returns come before any attribute is changed, and a later failure is undone by
// Unbind.
bool CStatement::BindBlock()
{
    SQLHSTMT hStmt = Handle();
    if (hStmt == SQL_NULL_HSTMT || m_columns.empty())
        return false;
    // A long text is read again with SQLGetData on its row of the block.
    constexpr SQLUSMALLINT kNeeded =
        SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND;
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_session.m_hDbc, SQL_GETDATA_EXTENSIONS, &extensions,
                                  sizeof(extensions), nullptr)) ||
        (extensions & kNeeded) != kNeeded)
        return false;
    // With fewer result columns than declared, binding would fail as a whole. Column by column,
    // the ones that exist are still read and a missing one reads as empty.
    SQLSMALLINT resultColumns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(hStmt, &resultColumns)) ||
        size_t(resultColumns) < m_columns.size())
        return false;
    const SQLULEN rowset =
        m_session.GetConnectionSettings().profile == ServerProfile::PostgreSql ? kRowset : 1;

    // Sized before the loop binds, because growing m_bound later would move the arrays whose
    // addresses the driver holds.
    m_bound.resize(m_columns.size());
    m_rowStatus.assign(rowset, SQL_ROW_NOROW);
    bool bound =
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_BIND_TYPE,
                                     reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)),
                                     0)) &&
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                     reinterpret_cast<SQLPOINTER>(rowset), 0)) &&
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_nFetched, 0)) &&
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_STATUS_PTR, m_rowStatus.data(), 0));
    for (size_t i = 0; bound && i < m_columns.size(); ++i) {
        BoundColumn& column = m_bound[i];
        SQLSMALLINT type = SQL_C_SLONG;
        switch (m_columns[i]) {
        case ColumnType::Long:
            column.width = sizeof(SQLINTEGER);
            break;
        case ColumnType::LongLong:
            type = SQL_C_SBIGINT;
            column.width = sizeof(SQLBIGINT);
            break;
        case ColumnType::Short:
            type = SQL_C_SSHORT;
            column.width = sizeof(SQLSMALLINT);
            break;
        case ColumnType::Text:
            type = SQL_C_WCHAR;
            // With 2-byte characters this is 256 bytes a row, terminator included, so up to 127
            // characters fit. A PostgreSQL block of 256 rows takes 65,536 bytes for such a column.
            column.width = kTextChars * SQLLEN(sizeof(SQLWCHAR));
            break;
        case ColumnType::Timestamp:
            type = SQL_C_TYPE_TIMESTAMP;
            column.width = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        }
        column.data.assign(size_t(column.width) * rowset, 0);
        // Starting as NULL keeps a row the driver did not fill from reading as a value.
        column.indicator.assign(rowset, SQL_NULL_DATA);
        bound = SQL_SUCCEEDED(SQLBindCol(hStmt, SQLUSMALLINT(i + 1), type, column.data.data(),
                                         column.width, column.indicator.data()));
    }
    // On success the mode stays Block. On failure Unbind resets it to Unknown, and the caller then
    // sets ColumnWise.
    m_fetchMode = FetchMode::Block; // so that Unbind undoes the attributes
    if (!bound)
        Unbind();
    return bound;
}

// Takes the next row from one of three sources: a block handed over by ReadFrom, a single row read
// with SQLGetData, or this statement's own bound block.
bool CStatement::Fetch()
{
    if (m_pReadBlock) {
        const RowBlock& block = *m_pReadBlock;
        // ReadFrom leaves m_nBlockRow at the largest value, so adding 1 wraps to row 0. For a
        // block of 3 rows this gives 0, 1, 2; then 3 is not below the count and the position stays
        // put.
        const SQLULEN next = m_nBlockRow + 1;
        if (next >= block.m_nFetched)
            return false;
        m_nBlockRow = next;
        ReadBlockRow(block.m_columns, &block);
        return true;
    }
    SQLHSTMT hStmt = Handle();
    if (hStmt == SQL_NULL_HSTMT)
        return false;
    if (m_fetchMode == FetchMode::Unknown)
        m_fetchMode = BindBlock() ? FetchMode::Block : FetchMode::ColumnWise;
    if (m_fetchMode == FetchMode::ColumnWise) {
        if (!SQL_SUCCEEDED(SQLFetch(hStmt)))
            return false;
        ReadColumns();
        return true;
    }
    // The driver is asked only when the block is used up. A list of 600 rows on PostgreSQL takes
    // fetches of 256, 256 and 88 rows, then one more that finds the end.
    if (m_nBlockRow + 1 < m_nFetched) {
        ++m_nBlockRow;
    } else {
        // Cleared first, because a failed SQLFetch may leave the count untouched and the old
        // block's rows would then seem to be still there.
        m_nFetched = 0;
        if (!SQL_SUCCEEDED(SQLFetch(hStmt)) || m_nFetched == 0)
            return false;
        m_nBlockRow = 0;
    }
    // A row the driver could not deliver ends the rows, as a failed fetch
    // of a single row does.
    const SQLUSMALLINT status = m_rowStatus[m_nBlockRow];
    if (status == SQL_ROW_ERROR || status == SQL_ROW_NOROW) {
        m_nFetched = 0;
        return false;
    }
    ReadBlockRow(m_bound, nullptr);
    return true;
}

// False also covers one-row blocks, where handing over gains nothing. The mode chosen here is
// kept, so Fetch can carry on from it.
bool CStatement::BeginBlocks()
{
    if (m_fetchMode == FetchMode::Unknown)
        m_fetchMode = BindBlock() ? FetchMode::Block : FetchMode::ColumnWise;
    return m_fetchMode == FetchMode::Block && m_rowStatus.size() > 1;
}

// Binds the columns to the given block on every call, so another thread can read one RowBlock
// while the next rows go into a different one. A block still being read must not be passed in
// again.
bool CStatement::FetchBlock(RowBlock& block)
{
    SQLHSTMT hStmt = Handle();
    block.m_nFetched = 0;
    block.m_longTexts.clear();
    if (hStmt == SQL_NULL_HSTMT || m_fetchMode != FetchMode::Block || m_bBlocksEnded)
        return false;
    const SQLULEN rowset = m_rowStatus.size();
    // The buffers are rebuilt only when the column count or rows per block differ. Widths are
    // copied from m_bound, so the same long-text limit applies in both kinds of block.
    if (block.m_columns.size() != m_bound.size() || block.m_rowStatus.size() != rowset) {
        block.m_columns.resize(m_bound.size());
        for (size_t i = 0; i < m_bound.size(); ++i) {
            BoundColumn& column = block.m_columns[i];
            column.width = m_bound[i].width;
            column.data.assign(size_t(column.width) * rowset, 0);
            column.indicator.assign(rowset, SQL_NULL_DATA);
        }
        block.m_rowStatus.assign(rowset, SQL_ROW_NOROW);
    }
    // The driver writes the next rows straight into the block's buffers.
    bool bound =
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROWS_FETCHED_PTR, &block.m_nFetched, 0)) &&
        SQL_SUCCEEDED(SQLSetStmtAttr(hStmt, SQL_ATTR_ROW_STATUS_PTR, block.m_rowStatus.data(), 0));
    for (size_t i = 0; bound && i < m_columns.size(); ++i) {
        BoundColumn& column = block.m_columns[i];
        SQLSMALLINT type = SQL_C_SLONG;
        switch (m_columns[i]) {
        case ColumnType::Long:
            break;
        case ColumnType::LongLong:
            type = SQL_C_SBIGINT;
            break;
        case ColumnType::Short:
            type = SQL_C_SSHORT;
            break;
        case ColumnType::Text:
            type = SQL_C_WCHAR;
            break;
        case ColumnType::Timestamp:
            type = SQL_C_TYPE_TIMESTAMP;
            break;
        }
        bound = SQL_SUCCEEDED(SQLBindCol(hStmt, SQLUSMALLINT(i + 1), type, column.data.data(),
                                         column.width, column.indicator.data()));
    }
    if (!bound || !SQL_SUCCEEDED(SQLFetch(hStmt)) || block.m_nFetched == 0) {
        block.m_nFetched = 0;
        return false;
    }
    // A row the driver could not deliver ends the rows, as in Fetch.
    for (SQLULEN row = 0; row < block.m_nFetched; ++row) {
        const SQLUSMALLINT status = block.m_rowStatus[row];
        if (status == SQL_ROW_ERROR || status == SQL_ROW_NOROW) {
            // Keeps the rows before the bad one: an error in row 10, counted from 0, leaves rows 0
            // to 9. m_bBlocksEnded then makes the next call return false without asking the
            // driver.
            block.m_nFetched = row;
            m_bBlocksEnded = true;
            break;
        }
    }
    // Texts longer than their buffer, read whole here: only this thread
    // may use the handle.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] != ColumnType::Text)
            continue;
        const BoundColumn& column = block.m_columns[i];
        for (SQLULEN row = 0; row < block.m_nFetched; ++row) {
            const SQLLEN indicator = column.indicator[row];
            // The indicator is the text's full length in bytes. With a width of 256, a length of
            // 254 fits beside its 2-byte terminator, while 256 was cut off and has to be read
            // again.
            if (indicator != SQL_NO_TOTAL &&
                (indicator == SQL_NULL_DATA || indicator < column.width))
                continue;
            // SQLSetPos counts rows from 1. If it fails no LongText is stored, and the reader
            // falls back to the beginning of the text held in the buffer.
            if (!SQL_SUCCEEDED(
                    SQLSetPos(hStmt, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
                continue;
            RowBlock::LongText text{row, i, false, {}};
            text.text = ReadWholeText(hStmt, SQLUSMALLINT(i + 1), &text.isNull);
            block.m_longTexts.push_back(std::move(text));
        }
    }
    return block.m_nFetched > 0;
}

// The driver still points into the caller's last RowBlock, so this belongs before that block is
// destroyed.
void CStatement::EndBlocks()
{
    Unbind();
}

// The column kinds are copied here, so they must have been declared already; a later BindColumns
// on this statement does not reach the reader.
std::unique_ptr<CStatement> CStatement::BlockReader() const
{
    return std::unique_ptr<CStatement>(new CStatement(m_session, m_columns));
}

// Makes Fetch ignore the handle from now on. The block is kept by pointer, and short texts are
// viewed in its buffers rather than copied.
void CStatement::ReadFrom(const RowBlock& block)
{
    m_pReadBlock = &block;
    m_nBlockRow = SQLULEN(-1); // before the first row
}

// Turns one row of the bound arrays into cells. A null block means the rows are this statement's
// own and the driver may be asked for long texts; otherwise everything must come from the block,
// as the handle belongs to the fetching thread.
void CStatement::ReadBlockRow(const std::vector<BoundColumn>& bound, const RowBlock* block)
{
    const size_t row = m_nBlockRow;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Cell& cell = m_row[i];
        const BoundColumn& column = bound[i];
        const SQLLEN indicator = column.indicator[row];
        // Values lie one after another at the column's width: row 3 of a text column 256 bytes
        // wide starts at byte 768.
        const char* value = column.data.data() + row * size_t(column.width);
        if (indicator == SQL_NULL_DATA) {
            cell = Cell();
            continue;
        }
        cell.isNull = false;
        switch (m_columns[i]) {
        case ColumnType::Long: {
            SQLINTEGER number = 0;
            // Copied rather than read through a cast pointer, as the array is plain bytes. The
            // value is then widened to the cell's 8-byte number with its sign kept.
            std::memcpy(&number, value, sizeof(number));
            cell.number = number;
            break;
        }
        case ColumnType::LongLong:
            std::memcpy(&cell.number, value, sizeof(cell.number));
            break;
        case ColumnType::Short: {
            SQLSMALLINT number = 0;
            std::memcpy(&number, value, sizeof(number));
            cell.number = number;
            break;
        }
        case ColumnType::Timestamp:
            std::memcpy(&cell.timestamp, value, sizeof(cell.timestamp));
            break;
        case ColumnType::Text:
            if (indicator == SQL_NO_TOTAL || indicator >= column.width) {
                // Longer than the buffer: the row is positioned and the
                // text read whole (a handed-over block's, when it was read).
                bool isNull = false;
                const RowBlock::LongText* whole = nullptr;
                if (block) {
                    for (const RowBlock::LongText& text : block->m_longTexts) {
                        if (text.row == row && text.column == i)
                            whole = &text;
                    }
                }
                if (whole) {
                    cell.text = whole->text;
                    // The view must point at the cell's own copy, since the buffer holds just the
                    // beginning of this text.
                    cell.view = cell.text;
                    cell.isNull = whole->isNull;
                    break;
                }
                if (!block && SQL_SUCCEEDED(SQLSetPos(Handle(), SQLSETPOSIROW(row + 1),
                                                      SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
                    cell.text = ReadWholeText(Handle(), SQLUSMALLINT(i + 1), &isNull);
                    cell.view = cell.text;
                    cell.isNull = isNull;
                    break;
                }
                // Neither a stored text nor a second read was to be had, so the part in the buffer
                // is used: 256 / 2 - 1 gives 127 characters, leaving out the terminator.
                cell.text = QString(reinterpret_cast<const QChar*>(value),
                                    column.width / SQLLEN(sizeof(SQLWCHAR)) - 1);
                cell.view = cell.text;
            } else {
                // Left in the block: Text() copies it only when asked.
                cell.text = QString();
                cell.view = indicator == 0 ? QStringView()
                                           : QStringView(reinterpret_cast<const char16_t*>(value),
                                                         indicator / SQLLEN(sizeof(SQLWCHAR)));
            }
            break;
        }
    }
}

// Reads the current row in rising column order, which drivers without SQL_GD_ANY_ORDER demand of
// SQLGetData.
void CStatement::ReadColumns()
{
    SQLHSTMT hStmt = Handle();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Cell& cell = m_row[i];
        // Reset before reading, so that a column that fails does not keep the previous row's
        // value.
        cell = Cell();
        const auto column = SQLUSMALLINT(i + 1);
        SQLLEN indicator = SQL_NULL_DATA;
        SQLRETURN rc = SQL_ERROR;
        switch (m_columns[i]) {
        case ColumnType::Long: {
            SQLINTEGER value = 0;
            rc = SQLGetData(hStmt, column, SQL_C_SLONG, &value, 0, &indicator);
            cell.number = value;
            break;
        }
        case ColumnType::LongLong:
            rc = SQLGetData(hStmt, column, SQL_C_SBIGINT, &cell.number, 0, &indicator);
            break;
        case ColumnType::Short: {
            SQLSMALLINT value = 0;
            rc = SQLGetData(hStmt, column, SQL_C_SSHORT, &value, 0, &indicator);
            cell.number = value;
            break;
        }
        case ColumnType::Text: {
            bool isNull = true;
            cell.text = ReadWholeText(hStmt, column, &isNull);
            cell.view = cell.text;
            cell.isNull = isNull;
            // Skips the shared check below, which looks at rc and indicator; ReadWholeText has
            // already settled whether the text is NULL.
            continue;
        }
        case ColumnType::Timestamp:
            rc = SQLGetData(hStmt, column, SQL_C_TYPE_TIMESTAMP, &cell.timestamp,
                            sizeof(cell.timestamp), &indicator);
            break;
        }
        // A failed read counts as NULL, and the cell is reset so that a half-written value does
        // not show.
        cell.isNull = !SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA;
        if (cell.isNull)
            cell = Cell();
    }
}

// A column number outside the declared range gets a shared empty cell instead of an error: with 3
// columns, 0 and 4 both read as 0, empty text and NULL.
const CStatement::Cell& CStatement::CellAt(int column) const
{
    static const Cell empty;
    if (column < 1 || size_t(column) > m_row.size())
        return empty;
    return m_row[size_t(column - 1)];
}

// The integer kinds share one 8-byte number, so this cuts off a LongLong value beyond the 4-byte
// range; use LongLong() for those.
int CStatement::Long(int column) const
{
    return int(CellAt(column).number);
}

int64_t CStatement::LongLong(int column) const
{
    return CellAt(column).number;
}

int16_t CStatement::Short(int column) const
{
    return int16_t(CellAt(column).number);
}

// A text read whole is shared from the cell. One left in the block is copied here, so every call
// for it makes a new string.
QString CStatement::Text(int column) const
{
    const Cell& cell = CellAt(column);
    return cell.text.isNull() ? cell.view.toString() : cell.text;
}

QStringView CStatement::TextView(int column) const
{
    return CellAt(column).view;
}

SQL_TIMESTAMP_STRUCT CStatement::Timestamp(int column) const
{
    return CellAt(column).timestamp;
}

// Also true before the first row and for a column number out of range.
bool CStatement::IsNull(int column) const
{
    return CellAt(column).isNull;
}

QStringList CStatement::ColumnNames() const
{
    QStringList names;
    SQLHSTMT hStmt = Handle();
    SQLSMALLINT count = 0;
    if (hStmt == SQL_NULL_HSTMT || !SQL_SUCCEEDED(SQLNumResultCols(hStmt, &count)))
        return names;
    for (SQLSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(hStmt, SQLUSMALLINT(column), name,
                                           SQLSMALLINT(std::size(name)), &length, &type, &size,
                                           &digits, &nullable)))
            length = 0;
        const SQLSMALLINT kept = std::min<SQLSMALLINT>(length, SQLSMALLINT(std::size(name) - 1));
        names << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), kept);
    }
    return names;
}

// Calling it again does nothing, as the handle is gone by then, and the return value from the
// first call stays.
void CStatement::Close()
{
    SQLHSTMT hStmt = Handle();
    if (hStmt == SQL_NULL_HSTMT)
        return;
    if (m_bReturnRows) {
        if (m_session.GetConnectionSettings().profile == ServerProfile::SqlServer) {
            // SQL Server sends output parameters after the last result set.
            while (SQL_SUCCEEDED(SQLMoreResults(hStmt))) {
            }
            // A procedure that returned NULL leaves the bound integer without a meaningful value,
            // so it is reported as 0.
            if (m_nReturnInd == SQL_NULL_DATA)
                m_nReturn = 0;
        }
    }
    // The order matters: the remaining results are drained first, since closing the cursor would
    // discard them along with the output parameter.
    SQLCloseCursor(hStmt);
    Free();
    // Here the value comes from the session, not from a bound parameter, and is asked for once
    // this statement's cursor is closed and its handle freed.
    if (m_bReturnRows && m_session.GetConnectionSettings().profile == ServerProfile::PostgreSql)
        m_nReturn = m_session.ReadPublishedReturnValue();
}
