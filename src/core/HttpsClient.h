#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One HTTPS GET over libcurl. The server certificate and its host name are
// always verified; the system's CA bundle is used unless a CA file is named
// (it then replaces the bundle, for private certificate authorities). The
// proxy comes from the environment (https_proxy, no_proxy), as libcurl reads
// it. Redirects are followed to HTTPS addresses only.
struct HttpsRequest
{
    QString m_strUrl;            // https://host[:port]/path?query
    QList<QByteArray> m_headers; // extra header lines, "Name: value"
    QByteArray m_userAgent;
    QString m_strCaFile; // empty: the system bundle
    long m_nConnectTimeoutMs = 10000;
    long m_nTotalTimeoutMs = 30000;
    // The body is read whole, whatever Content-Length says or omits, up to
    // this many bytes; the rest is dropped.
    qsizetype m_nMaxBodyBytes = 8 * 1024 * 1024;
};

struct HttpsResponse
{
    enum class Outcome
    {
        Ok,        // an answer with status 200
        HttpError, // an answer with another status
        // No answer: name resolution, connection refused or lost, timeout.
        Unreachable,
        // Something answered, but not as the service we asked for: its
        // certificate or host name was refused, it did not complete a TLS
        // handshake, or it sent us on to an address without TLS. Kept apart
        // from Unreachable because it may be someone in between.
        Unverified,
    };

    Outcome m_outcome = Outcome::Unreachable;
    long m_nStatusCode = 0;
    QByteArray m_body;
    bool m_bTruncated = false; // the body was longer than m_nMaxBodyBytes
    QString m_strError;        // libcurl's explanation when there is no answer
};

// Blocks until the answer is in or a timeout ends the transfer.
HttpsResponse HttpsGet(const HttpsRequest& request);
