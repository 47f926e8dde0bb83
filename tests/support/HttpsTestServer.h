#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>

// A real HTTPS server on 127.0.0.1 for the tests of the console's HTTPS
// requests: tests/support/https_test_server.py run by Debian's
// /usr/bin/python3, with a test CA and a server certificate (for the address
// 127.0.0.1 only) made with the openssl command when it starts.
class HttpsTestServer
{
public:
    struct Answer
    {
        enum class Length
        {
            Exact,
            Omitted,    // no Content-Length; the connection's end ends the body
            Overstated, // a Content-Length larger than the body
        };
        Answer(int nStatus = 200, QString strBody = QString(), Length length = Length::Exact,
               QList<QPair<QString, QString>> headers = {})
            : m_nStatus(nStatus), m_strBody(std::move(strBody)), m_length(length),
              m_headers(std::move(headers))
        {
        }

        int m_nStatus;
        QString m_strBody;
        Length m_length;
        QList<QPair<QString, QString>> m_headers;
        // A slow, hung or huge server.
        QByteArray m_body;          // binary, sent in place of m_strBody when set
        int m_nRepeat = 1;          // the body sent this many times over
        int m_nDelayMs = 0;         // before the status line
        bool m_bHang = false;       // never answers
        int m_nChunkBytes = 0;      // the body in pieces of this size...
        int m_nChunkIntervalMs = 0; // ...this far apart
    };

    struct Request
    {
        QString m_strLine; // "GET /path?query HTTP/1.1"
        QList<QPair<QString, QString>> m_headers;
        // The value of a header (its name compared ignoring case); empty
        // when absent.
        QString Header(const QString& name) const;
        int HeaderCount(const QString& name) const;
    };

    HttpsTestServer();
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Makes the certificates and starts the server; false with a reason.
    bool Start(QString* error);

    quint16 Port() const { return m_nPort; }
    // "127.0.0.1:<port>", the form of the map-search host setting.
    QString Host() const;
    // The test CA's certificate, the CA file a client needs.
    QString CaFile() const;

    // The answer to every request for `path` (the part before "?").
    bool SetAnswer(const QString& path, const Answer& answer);
    // The requests that arrived since the last call, oldest first.
    QList<Request> TakeRequests();

private:
    bool RunOpenssl(const QStringList& arguments, QString* error);
    void ReadOutput();
    bool WaitForLine(QString* line, int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_nPort = 0;
    QByteArray m_pending; // output after the last complete line
    QStringList m_lines;  // lines other than requests, not yet waited for
    QList<Request> m_requests;
};
