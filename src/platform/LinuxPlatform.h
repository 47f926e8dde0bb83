#pragma once

#include "platform/Platform.h"

// Linux: clock_settime, OpenSSL signature check, detached processes,
// QDesktopServices for the open verb.
class CLinuxPlatform : public IPlatform
{
public:
    bool SetLocalClock(const QDateTime& localTime) override;
    bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                         const QString& publisherKeyFile) override;
    bool StartProcess(const QString& program) override;
    bool OpenWithShell(const QUrl& address) override;
};
