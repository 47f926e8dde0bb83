#pragma once

#include "core/report/ReportColumn.h"
#include "core/report/ReportRecord.h"
#include "db/Statement.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

// A list's columns written once: what its procedure returns (each column by
// the name the procedure gives it), what the fetch binds, and the grid's
// columns. CListColumns is what a read needs without knowing the row type;
// CListTable<Row> adds the row's fields.
class CListColumns
{
public:
    // The list's name as the operator knows it ("업체 목록") and the
    // procedure it reads.
    const QString& ListName() const { return m_strList; }
    const QString& Procedure() const { return m_strProcedure; }
    // The procedure's columns, in its order.
    const std::vector<QString>& Names() const { return m_names; }
    // What the fetch binds: every column up to the last one the row reads
    // (columns after it come from the driver unread).
    const std::vector<ColumnType>& Types() const { return m_types; }
    // The grid's columns in display order, each showing the record's item of
    // its position.
    const std::vector<ReportColumnSpec>& GridColumns() const { return m_grid; }

    // One grid column: its caption (UTF-8), width in pixels of the Windows
    // dialog font, the procedure columns it shows ("fee fee_unit"; empty
    // for a column the record works out from others) and its alignment.
    struct Shown
    {
        const char* caption;
        int width;
        const char* shows;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

protected:
    CListColumns(const char* list, const char* procedure, std::vector<QString> names,
                 std::vector<ColumnType> types, const std::vector<Shown>& grid);

private:
    QString m_strList;
    QString m_strProcedure;
    std::vector<QString> m_names;
    std::vector<ColumnType> m_types;
    std::vector<ReportColumnSpec> m_grid;
};

// A NULL time read as "none" rather than as the all-zero timestamp.
using OptionalTimestamp = std::optional<SQL_TIMESTAMP_STRUCT>;

// The table of one list: each procedure column with the field of `Row` it
// fills; the column's type follows from the field's (int, qint64, int16_t,
// QStringView, SQL_TIMESTAMP_STRUCT or OptionalTimestamp), so the two cannot
// disagree. A column the list does not use is written with its type alone.
// Texts are views into the fetched row: a row lives as long as that row.
template <class Row> class CListTable : public CListColumns
{
public:
    using Field =
        std::variant<std::monostate, int Row::*, qint64 Row::*, int16_t Row::*, QStringView Row::*,
                     SQL_TIMESTAMP_STRUCT Row::*, OptionalTimestamp Row::*>;
    struct Column
    {
        template <class T>
        Column(const char* column, T Row::*member) : name(column), type(TypeOf<T>()), field(member)
        {
        }
        Column(const char* column, ColumnType unread) : name(column), type(unread) {}

        const char* name;
        ColumnType type;
        Field field;
    };

    CListTable(const char* list, const char* procedure, const std::vector<Column>& columns,
               const std::vector<Shown>& grid = {})
        : CListColumns(list, procedure, NamesOf(columns), TypesOf(columns), grid)
    {
        for (const Column& column : columns)
            m_fields.push_back(column.field);
        while (!m_fields.empty() && std::holds_alternative<std::monostate>(m_fields.back()))
            m_fields.pop_back();
    }

    // The fetched row, read by position: the table's order is the
    // procedure's, checked against the driver's names at the list's first
    // read.
    // GCC 12 cannot see that each field's type is the member's own and warns
    // (array-bounds) about writes of wider types into a small row.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
    Row Read(const CStatement& statement) const
    {
        Row row{};
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const int column = int(i) + 1;
            const Field& field = m_fields[i];
            switch (field.index()) {
            case 1:
                row.*std::get<1>(field) = statement.Long(column);
                break;
            case 2:
                row.*std::get<2>(field) = statement.LongLong(column);
                break;
            case 3:
                row.*std::get<3>(field) = statement.Short(column);
                break;
            case 4:
                row.*std::get<4>(field) = statement.TextView(column);
                break;
            case 5:
                row.*std::get<5>(field) = statement.Timestamp(column);
                break;
            case 6:
                if (!statement.IsNull(column))
                    row.*std::get<6>(field) = statement.Timestamp(column);
                break;
            default:
                break;
            }
        }
        return row;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    // What the list reader makes of each row: `make`'s record of the row.
    using RecordMaker = std::function<std::unique_ptr<CReportRecord>(const CStatement&)>;
    template <class Make> RecordMaker Records(Make make) const
    {
        return [this, make](const CStatement& statement) -> std::unique_ptr<CReportRecord> {
            return make(Read(statement));
        };
    }

private:
    template <class T> static constexpr ColumnType TypeOf()
    {
        if constexpr (std::is_same_v<T, int>)
            return ColumnType::Long;
        else if constexpr (std::is_same_v<T, qint64>)
            return ColumnType::LongLong;
        else if constexpr (std::is_same_v<T, int16_t>)
            return ColumnType::Short;
        else if constexpr (std::is_same_v<T, QStringView>)
            return ColumnType::Text;
        else {
            static_assert(std::is_same_v<T, SQL_TIMESTAMP_STRUCT> ||
                              std::is_same_v<T, OptionalTimestamp>,
                          "a list's field is int, qint64, int16_t, QStringView or a timestamp");
            return ColumnType::Timestamp;
        }
    }
    static std::vector<QString> NamesOf(const std::vector<Column>& columns)
    {
        std::vector<QString> names;
        for (const Column& column : columns)
            names.push_back(QString::fromUtf8(column.name));
        return names;
    }
    static std::vector<ColumnType> TypesOf(const std::vector<Column>& columns)
    {
        size_t read = columns.size();
        while (read > 0 && std::holds_alternative<std::monostate>(columns[read - 1].field))
            --read;
        std::vector<ColumnType> types;
        for (size_t i = 0; i < read; ++i)
            types.push_back(columns[i].type);
        return types;
    }

    std::vector<Field> m_fields;
};
