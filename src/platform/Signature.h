#pragma once

#include <QByteArray>
#include <QString>

// True when `signature` is a valid signature of `data` by the holder of the
// public key in the PEM file `publisherKeyFile` (OpenSSL, on every system).
// No key, no trust.
bool VerifySignatureWithKeyFile(const QByteArray& data, const QByteArray& signature,
                                const QString& publisherKeyFile);
