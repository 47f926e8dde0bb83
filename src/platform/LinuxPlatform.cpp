#include "platform/LinuxPlatform.h"

#include "platform/Signature.h"

#include <QDesktopServices>
#include <QProcess>

#include <ctime>

IPlatform& SystemPlatform()
{
    static CLinuxPlatform platform;
    return platform;
}

bool CLinuxPlatform::SetLocalClock(const QDateTime& localTime)
{
    if (!localTime.isValid())
        return false;
    timespec when{};
    // Seconds since the epoch are in UTC whatever zone localTime carries. Milliseconds are dropped
    // and tv_nsec stays 0.
    when.tv_sec = time_t(localTime.toSecsSinceEpoch());
    return clock_settime(CLOCK_REALTIME, &when) == 0;
}

bool CLinuxPlatform::VerifySignature(const QByteArray& data, const QByteArray& signature,
                                     const QString& publisherKeyFile)
{
    return VerifySignatureWithKeyFile(data, signature, publisherKeyFile);
}

bool CLinuxPlatform::StartProcess(const QString& program)
{
    return QProcess::startDetached(program, {});
}

bool CLinuxPlatform::OpenWithShell(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}
