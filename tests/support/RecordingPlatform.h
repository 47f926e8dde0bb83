#pragma once

#include "platform/Platform.h"

#include <QList>

// The system's platform, except that the clock and the shell's open verb are
// only recorded: no test changes the machine's clock or opens a browser.
// Installed for its lifetime.
class RecordingPlatform : public IPlatform
{
public:
    RecordingPlatform() : m_pPrevious(SetPlatform(this)) {}
    ~RecordingPlatform() override { SetPlatform(m_pPrevious); }

    QList<QDateTime> clockSettings;
    QStringList started;
    QList<QUrl> opened;

    bool SetLocalClock(const QDateTime& localTime) override
    {
        clockSettings << localTime;
        return true;
    }
    bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                         const QString& publisherKeyFile) override
    {
        return SystemPlatform().VerifySignature(data, signature, publisherKeyFile);
    }
    bool StartProcess(const QString& program) override
    {
        started << program;
        return SystemPlatform().StartProcess(program);
    }
    bool OpenWithShell(const QUrl& address) override
    {
        opened << address;
        return true;
    }

private:
    IPlatform* m_pPrevious;
};
