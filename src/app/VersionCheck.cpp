#include "app/VersionCheck.h"

#include "core/Timestamps.h"
#include "core/lists/ListColumnCheck.h"
#include "core/lists/VersionList.h"
#include "db/DatabaseSession.h"
#include "db/Statement.h"
#include "log/Log.h"
#include "platform/Platform.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {
int g_nLastRequiredVersion = 0;
}

int LastRequiredVersion()
{
    return g_nLastRequiredVersion;
}

bool IsLocalServer(const ConnectionSettings& settings)
{
    QString host = settings.server.trimmed();
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return true; // unix socket folder, or the driver's default local connection
    // SQL Server's "host\instance" and "host,port" forms.
    host = host.section(QLatin1Char('\\'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower == QLatin1String("(local)") ||
        lower == QLatin1String(".") || lower == QHostInfo::localHostName().toLower())
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void ApplyServerTime(const QDateTime& serverTime)
{
    if (!serverTime.isValid())
        return;
    // Without the right to, nothing happens; the operator is not told.
    if (Platform().SetLocalClock(serverTime))
        qCInfo(lcUpdate).noquote()
            << "clock set to the server's time" << serverTime.toString(Qt::ISODate);
    else
        qCInfo(lcUpdate).noquote() << "clock not set to the server's time"
                                   << serverTime.toString(Qt::ISODate) << "(no right to)";
}

bool CheckVersion(CDatabaseSession& session, int nVersion, bool synchroniseClock)
{
    const CListTable<VersionRow>& list = VersionList();
    CStatement statement(session);
    statement.BindColumns(list.Types());
    quint16 version = 0;
    QDateTime serverTime;
    if (CDatabaseSession::RowCallSucceeded(
            session.ExecuteProcedure(statement, ProcedureCall(list.Procedure())))) {
        // Only the first row counts; a result of other columns is no version.
        if (ResultHasListColumns(statement, list) && statement.Fetch()) {
            const VersionRow row = list.Read(statement);
            version = quint16(row.nVersion);
            if (row.tsServerTime)
                serverTime = TimestampToTime(*row.tsServerTime);
        }
        statement.Close();
    }
    g_nLastRequiredVersion = version;
    if (int(version) != nVersion) {
        qCWarning(lcUpdate).noquote()
            << QStringLiteral("version check: this console is version %1, the database requires "
                              "%2; the update notice is shown and the console ends")
                   .arg(nVersion)
                   .arg(version);
        return false;
    }
    qCInfo(lcUpdate) << "version check passed: version" << nVersion;
    if (synchroniseClock && !IsLocalServer(session.GetConnectionSettings()))
        ApplyServerTime(serverTime);
    return true;
}
