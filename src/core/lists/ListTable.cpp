#include "core/lists/ListTable.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

CListColumns::CListColumns(const char* list, const char* procedure, std::vector<QString> names,
                           std::vector<ColumnType> types, const std::vector<Shown>& grid)
    : m_strList(QString::fromUtf8(list)), m_strProcedure(QString::fromUtf8(procedure)),
      m_names(std::move(names)), m_types(std::move(types))
{
    for (const Shown& column : grid) {
        // A grid column names what it shows: a name the table does not hold
        // is a slip in the table itself, found by the first test that reads
        // the list.
        const QStringList shows =
            QString::fromUtf8(column.shows).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& name : shows) {
            if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
                qFatal("The list %s shows a column %s its procedure %s does not return", list,
                       qPrintable(name), procedure);
        }
        m_grid.push_back({column.caption, column.width, column.alignment});
    }
}
