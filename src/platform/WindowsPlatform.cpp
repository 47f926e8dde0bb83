#include "platform/WindowsPlatform.h"

#include "platform/Signature.h"

#include <QDesktopServices>
#include <QProcess>

#include <windows.h>

IPlatform& SystemPlatform()
{
    static CWindowsPlatform platform;
    return platform;
}

bool CWindowsPlatform::SetLocalClock(const QDateTime& localTime)
{
    if (!localTime.isValid())
        return false;
    const QDateTime local = localTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    SYSTEMTIME when = {};
    when.wYear = WORD(date.year());
    when.wMonth = WORD(date.month());
    when.wDay = WORD(date.day());
    when.wDayOfWeek = WORD(date.dayOfWeek() % 7); // Sunday is 0
    when.wHour = WORD(time.hour());
    when.wMinute = WORD(time.minute());
    when.wSecond = WORD(time.second());
    when.wMilliseconds = WORD(time.msec());
    // SetLocalTime turns the clock privilege on for the call itself; an
    // operator's account without it gets false, which the caller takes
    // quietly.
    return SetLocalTime(&when) != FALSE;
}

bool CWindowsPlatform::VerifySignature(const QByteArray& data, const QByteArray& signature,
                                       const QString& publisherKeyFile)
{
    return VerifySignatureWithKeyFile(data, signature, publisherKeyFile);
}

bool CWindowsPlatform::StartProcess(const QString& program)
{
    return QProcess::startDetached(program, {});
}

bool CWindowsPlatform::OpenWithShell(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}
