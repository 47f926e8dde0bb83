#include "core/lists/ListColumnCheck.h"

#include "db/DatabaseSession.h"
#include "log/Log.h"

#include <mutex>
#include <unordered_set>

namespace {

std::mutex g_checkedMutex;
std::unordered_set<const CListColumns*> g_checked;

QString NameOrNone(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("(없음)") : name;
}

} // namespace

std::optional<QString> ListColumnsMismatch(const CListColumns& list, const QStringList& driverNames)
{
    const std::vector<QString>& names = list.Names();
    const size_t count = std::max(names.size(), size_t(driverNames.size()));
    for (size_t i = 0; i < count; ++i) {
        const QString expected = i < names.size() ? names[i] : QString();
        const QString sent = i < size_t(driverNames.size()) ? driverNames[int(i)] : QString();
        // SQL Server and PostgreSQL may spell a name in another case.
        if (!expected.isEmpty() && expected.compare(sent, Qt::CaseInsensitive) == 0)
            continue;
        return QStringLiteral("목록을 읽지 못했습니다: %1(%2)의 %3번째 열이 맞지 않습니다.\n"
                              "콘솔이 아는 이름: %4\n서버가 보낸 이름: %5")
            .arg(list.ListName(), list.Procedure())
            .arg(i + 1)
            .arg(NameOrNone(expected), NameOrNone(sent));
    }
    return std::nullopt;
}

bool ResultHasListColumns(const CStatement& statement, const CListColumns& list)
{
    {
        const std::lock_guard<std::mutex> lock(g_checkedMutex);
        if (g_checked.count(&list) != 0)
            return true;
    }
    const std::optional<QString> mismatch = ListColumnsMismatch(list, statement.ColumnNames());
    if (!mismatch) {
        const std::lock_guard<std::mutex> lock(g_checkedMutex);
        g_checked.insert(&list);
        return true;
    }
    qCWarning(lcDb).noquote() << *mismatch;
    CDatabaseSession::Tell(*mismatch, CDatabaseSession::Notice::Message);
    return false;
}
