/*
 * Runs a Python HTTPS server as a child process and talks to it in lines over its standard
 * streams. Start makes a CA and a server certificate in a temporary folder, launches the script
 * and reads the port from its first line; SetAnswer then sends one JSON object per line and waits
 * for its OK. Requests the server has seen come back on the same output, so ReadOutput sorts the
 * two kinds of line into separate queues, which WaitForLine and TakeRequests drain. Start must
 * have succeeded before SetAnswer or Host is of use.
 */
#include "support/HttpsTestServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace {

const char kPython[] = "/usr/bin/python3";

// Turns [["Name", "value"], ...] into pairs, keeping order and duplicates, which HeaderCount
// depends on. An element that is too short or no array gives empty strings.
QList<QPair<QString, QString>> HeaderPairs(const QJsonArray& array)
{
    QList<QPair<QString, QString>> pairs;
    for (const QJsonValue& pair : array)
        pairs.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
    return pairs;
}

} // namespace

// The first match wins when a header is repeated. An absent header and one with an empty value
// both look empty here; HeaderCount tells them apart.
QString HttpsTestServer::Request::Header(const QString& name) const
{
    for (const auto& header : m_headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return QString();
}

int HttpsTestServer::Request::HeaderCount(const QString& name) const
{
    int count = 0;
    for (const auto& header : m_headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

HttpsTestServer::HttpsTestServer() = default;

HttpsTestServer::~HttpsTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its standard input ends the server.
    m_process.closeWriteChannel();
    // The wait after kill() lets the child end before m_process is destroyed. m_dir is declared
    // earlier and so destroyed later, which keeps the key files in place until then.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool HttpsTestServer::RunOpenssl(const QStringList& arguments, QString* error)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished is also false when openssl could not be started, so a missing program is
    // reported here too.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(arguments.join(QLatin1Char(' ')),
                          QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

bool HttpsTestServer::Start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // Shared by the CA and the server request. -nodes leaves the keys unencrypted, so openssl asks
    // for no passphrase.
    const QStringList ecKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The signing step takes the certificate's extensions from this file. Clients connect by
    // address, so the name they check has to be an IP entry in subjectAltName.
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\n"
                         "basicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n"
                         "subjectKeyIdentifier=hash\n"
                         "authorityKeyIdentifier=keyid\n") < 0) {
        *error = QStringLiteral("cannot write the certificate extensions");
        return false;
    }
    // Closing flushes the write buffer, so the openssl run that reads server.ext finds it
    // complete.
    extensions.close();
    // The order matters: the self-signed CA first, then the server's key and request, then the
    // signing, which reads the files of both. The chain stops at the first failure, whose reason
    // is left in *error.
    if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                                    QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                    QStringLiteral("-days"), QStringLiteral("2"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=Tolvane Test CA"),
                                    QStringLiteral("-addext"),
                                    QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                    QStringLiteral("-addext"),
                                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                    error) ||
        !RunOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                    QStringLiteral("-out"), QStringLiteral("server.csr"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                    error) ||
        !RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                     QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                     QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                    error))
        return false;

    // Standard output carries the protocol that ReadOutput parses, so the script's error output
    // goes to the test's own instead of being mixed in.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython),
                    {QStringLiteral(TOLVANE_SOURCE_DIR "/tests/support/https_test_server.py"),
                     QStringLiteral("--cert"), m_dir.filePath(QStringLiteral("server.pem")),
                     QStringLiteral("--key"), m_dir.filePath(QStringLiteral("server.key"))});
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start %1: %2")
                     .arg(QString::fromLatin1(kPython), m_process.errorString());
        return false;
    }
    QString line;
    if (!WaitForLine(&line, 15000) || !line.startsWith(QLatin1String("PORT "))) {
        *error = QStringLiteral("the server did not report its port (%1)").arg(line);
        return false;
    }
    // "PORT 40123" gives 40123: mid(5) skips the word and its space. Text that is no number
    // converts to 0, which makes Start fail.
    m_nPort = quint16(line.mid(5).toUInt());
    return m_nPort != 0;
}

QString HttpsTestServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_nPort);
}

QString HttpsTestServer::CaFile() const
{
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

void HttpsTestServer::ReadOutput()
{
    // A read may end in the middle of a line. From "OK\nREQ" the loop takes "OK" and leaves "REQ"
    // in m_pending until the rest arrives.
    m_pending += m_process.readAllStandardOutput();
    for (qsizetype newline = m_pending.indexOf('\n'); newline >= 0;
         newline = m_pending.indexOf('\n')) {
        const QByteArray text = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        if (text.startsWith("REQUEST ")) {
            const QJsonObject object = QJsonDocument::fromJson(text.mid(8)).object();
            m_requests.append({object.value(QStringLiteral("line")).toString(),
                               HeaderPairs(object.value(QStringLiteral("headers")).toArray())});
        } else {
            m_lines.append(QString::fromUtf8(text));
        }
    }
}

// Looks at what has already arrived before it waits. Request lines that come in meanwhile are
// queued and the loop goes on with the time that remains, so they neither satisfy the wait nor
// extend it. An ended server stops the wait early, after its last output has been read.
bool HttpsTestServer::WaitForLine(QString* line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        ReadOutput();
        if (!m_lines.isEmpty()) {
            *line = m_lines.takeFirst();
            return true;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning ||
            !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
}

bool HttpsTestServer::SetAnswer(const QString& path, const Answer& answer)
{
    QJsonObject object{{QStringLiteral("path"), path},
                       {QStringLiteral("status"), answer.m_nStatus},
                       {QStringLiteral("body"), answer.m_strBody}};
    switch (answer.m_length) {
    case Answer::Length::Exact:
        object.insert(QStringLiteral("content_length"), QStringLiteral("exact"));
        break;
    case Answer::Length::Omitted:
        object.insert(QStringLiteral("content_length"), QStringLiteral("omit"));
        break;
    case Answer::Length::Overstated:
        // Counts the UTF-8 bytes of the body, not its characters, over all repeats: "abc" sent
        // twice announces 3 * 2 + 1000 = 1006 bytes, of which 6 come.
        object.insert(
            QStringLiteral("content_length"),
            (answer.m_body.isNull() ? answer.m_strBody.toUtf8().size() : answer.m_body.size()) *
                    answer.m_nRepeat +
                1000);
        break;
    }
    // A null m_body means "not set"; one that is empty but not null still replaces m_strBody.
    // Base64 is needed because JSON strings cannot hold arbitrary bytes.
    if (!answer.m_body.isNull())
        object.insert(QStringLiteral("body_base64"), QString::fromLatin1(answer.m_body.toBase64()));
    object.insert(QStringLiteral("repeat"), answer.m_nRepeat);
    // Milliseconds become fractional seconds: 1500 is sent as 1.5.
    object.insert(QStringLiteral("delay"), answer.m_nDelayMs / 1000.0);
    object.insert(QStringLiteral("hang"), answer.m_bHang);
    object.insert(QStringLiteral("chunk"), answer.m_nChunkBytes);
    object.insert(QStringLiteral("interval"), answer.m_nChunkIntervalMs / 1000.0);
    QJsonArray headers;
    for (const auto& header : answer.m_headers)
        headers.append(QJsonArray{header.first, header.second});
    object.insert(QStringLiteral("headers"), headers);
    // Compact JSON has no line breaks, and those inside strings are escaped, so the object stays
    // one line of the protocol.
    m_process.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    QString line;
    return m_process.waitForBytesWritten(5000) && WaitForLine(&line, 5000) &&
           line == QLatin1String("OK");
}

QList<HttpsTestServer::Request> HttpsTestServer::TakeRequests()
{
    // The server prints a request before it answers it, so whatever a
    // finished transfer sent is already in the pipe.
    while (m_process.waitForReadyRead(100))
        ReadOutput();
    // Output that arrived during an earlier wait, such as the one for written bytes, is already
    // buffered and does not by itself end waitForReadyRead, so it is read here.
    ReadOutput();
    return std::exchange(m_requests, {});
}
