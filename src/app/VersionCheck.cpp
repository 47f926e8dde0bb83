#include "app/VersionCheck.h"

#include "core/Timestamps.h"
#include "core/lists/TableRows.h"
#include "core/lists/VersionList.h"
#include "db/DatabaseSession.h"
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
    // A server given as "localhost\SALES,1433" is down to "localhost" here, so the names below
    // match with an instance or a port attached.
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
    quint16 version = 0;
    QDateTime serverTime;
    // Only the first row counts; a result of other columns is no version.
    const CListTable<VersionRow>& list = VersionList();
    ReadTableRows(session, list, ProcedureCall(list.Procedure()), [&](const VersionRow& row) {
        version = quint16(row.nVersion);
        if (row.tsServerTime)
            serverTime = TimestampToTime(*row.tsServerTime);
        return false;
    });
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
