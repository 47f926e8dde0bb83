#pragma once

#include "platform/Platform.h"

// Windows: SetLocalTime, the OpenSSL signature check, detached processes
// (CreateProcess through QProcess), the shell's open verb (ShellExecute
// through QDesktopServices).
class CWindowsPlatform : public IPlatform
{
public:
    bool SetLocalClock(const QDateTime& localTime) override;
    bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                         const QString& publisherKeyFile) override;
    bool StartProcess(const QString& program) override;
    bool OpenWithShell(const QUrl& address) override;
};
