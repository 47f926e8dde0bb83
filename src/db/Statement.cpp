#include "db/Statement.h"

#include "db/DatabaseSession.h"
#include "db/ProcedureCall.h"

#include <QtGlobal>

namespace {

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

CStatement::CStatement(CDatabaseSession& session) : m_session(session)
{
    if (session.m_hDbc == SQL_NULL_HDBC)
        return;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.m_hDbc, &m_hStmt)))
        m_hStmt = SQL_NULL_HSTMT;
    m_nGeneration = session.Generation();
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

void CStatement::Free()
{
    if (Handle() != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
    m_hStmt = SQL_NULL_HSTMT;
}

void CStatement::BindColumns(std::initializer_list<ColumnType> columns)
{
    m_columns.assign(columns);
    m_row.assign(m_columns.size(), Cell());
}

bool CStatement::BindArguments(const ProcedureCall& call, bool withReturn)
{
    SQLHSTMT hStmt = Handle();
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
        auto parameter = std::make_unique<Parameter>();
        SQLRETURN rc;
        if (argument.typeId() == QMetaType::Int) {
            parameter->number = argument.toInt();
            rc = SQLBindParameter(hStmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                  &parameter->number, 0, &parameter->indicator);
        } else {
            const QString text = argument.toString();
            parameter->text = text.toStdU16String();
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

bool CStatement::Fetch()
{
    SQLHSTMT hStmt = Handle();
    if (hStmt == SQL_NULL_HSTMT)
        return false;
    if (!SQL_SUCCEEDED(SQLFetch(hStmt)))
        return false;
    ReadColumns();
    return true;
}

void CStatement::ReadColumns()
{
    SQLHSTMT hStmt = Handle();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Cell& cell = m_row[i];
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
        case ColumnType::Short: {
            SQLSMALLINT value = 0;
            rc = SQLGetData(hStmt, column, SQL_C_SSHORT, &value, 0, &indicator);
            cell.number = value;
            break;
        }
        case ColumnType::Text: {
            bool isNull = true;
            cell.text = ReadWholeText(hStmt, column, &isNull);
            cell.isNull = isNull;
            continue;
        }
        case ColumnType::Timestamp:
            rc = SQLGetData(hStmt, column, SQL_C_TYPE_TIMESTAMP, &cell.timestamp,
                            sizeof(cell.timestamp), &indicator);
            break;
        }
        cell.isNull = !SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA;
        if (cell.isNull)
            cell = Cell();
    }
}

const CStatement::Cell& CStatement::CellAt(int column) const
{
    static const Cell empty;
    if (column < 1 || size_t(column) > m_row.size())
        return empty;
    return m_row[size_t(column - 1)];
}

int CStatement::Long(int column) const
{
    return int(CellAt(column).number);
}

int16_t CStatement::Short(int column) const
{
    return int16_t(CellAt(column).number);
}

QString CStatement::Text(int column) const
{
    return CellAt(column).text;
}

SQL_TIMESTAMP_STRUCT CStatement::Timestamp(int column) const
{
    return CellAt(column).timestamp;
}

bool CStatement::IsNull(int column) const
{
    return CellAt(column).isNull;
}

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
            if (m_nReturnInd == SQL_NULL_DATA)
                m_nReturn = 0;
        }
    }
    SQLCloseCursor(hStmt);
    Free();
    if (m_bReturnRows && m_session.GetConnectionSettings().profile == ServerProfile::PostgreSql)
        m_nReturn = m_session.ReadPublishedReturnValue();
}
