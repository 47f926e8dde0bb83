#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

// What the console asks of the operating system: the clock, the signature
// check of the sibling program's update, starting a process and the shell's
// open verb. One implementation per system; tests may replace it.
class IPlatform
{
public:
    virtual ~IPlatform() = default;

    // Sets the computer's clock; false when it could not (no right to).
    virtual bool SetLocalClock(const QDateTime& localTime) = 0;
    // True when `signature` is a valid signature of `data` by the holder of
    // the public key in the PEM file `publisherKeyFile`. No key, no trust.
    virtual bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                                 const QString& publisherKeyFile) = 0;
    // Starts a program on its own; the console does not wait for it.
    virtual bool StartProcess(const QString& program) = 0;
    // Opens an address with the desktop's handler (browser, picture viewer).
    virtual bool OpenWithShell(const QUrl& address) = 0;
};

// The platform in use: the system's own unless a test installed another.
IPlatform& Platform();
// Installs a replacement (null restores the system's own); returns the
// previous one.
IPlatform* SetPlatform(IPlatform* platform);

// The system's own implementation.
IPlatform& SystemPlatform();
