/*
 * Runs scripts/file-server.py as a child process over a temporary folder and shows tests what
 * reached it. Start turns the mode members into arguments, waits for the READY line and keeps the
 * two ports it names; Host, HttpBase and Settings are built from those ports and are of use only
 * after a successful Start. PictureFiles and StoredFile read the served folder directly,
 * Connections and Events read the server's log, and HttpGet goes through the server itself.
 */
#include "support/FileServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <csignal>

namespace {

const char kPython[] = "/usr/bin/python3";

} // namespace

FileTestServer::FileTestServer()
{
    QDir().mkpath(Root());
}

FileTestServer::~FileTestServer()
{
    // Members are destroyed after this body, so the server is ended before its folder is removed.
    Stop();
}

bool FileTestServer::RunOpenssl(const QStringList& arguments, QString* error)
{
    QProcess openssl;
    // The relative file names in the arguments, such as ca.key, land in the temporary folder
    // through this.
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(arguments.join(QLatin1Char(' ')),
                          QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

// A test CA and a server certificate for 127.0.0.1 signed by it, made the
// way the HTTPS test server makes its own.
bool FileTestServer::MakeCertificates(QString* error)
{
    // Made once per object, so a restarted server shows the same certificate and a console set up
    // with CaFile() still accepts it.
    if (m_bCertificatesMade)
        return true;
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
    // Closing flushes the file; openssl reads it by name in the last step below.
    extensions.close();
    // -nodes leaves the keys without a passphrase, so neither openssl nor the server has to ask
    // for one.
    const QStringList ecKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the CA, then the server's key and request, then the signature that needs
    // both. The first failure skips the rest and leaves its reason in *error, and the flag stays
    // false, so the next Start tries again.
    m_bCertificatesMade =
        RunOpenssl(
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{
                    QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                    QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=Tolvane File Server Test CA"),
                    QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                    QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
            error) &&
        RunOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                   QStringLiteral("-out"), QStringLiteral("server.csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                   error) &&
        RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                    QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                   error);
    return m_bCertificatesMade;
}

bool FileTestServer::Start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // A running server is ended first, because QProcess does not start a second time while its
    // process runs and the modes reach the server only as arguments.
    Stop();
    // Both ports are 0 on the first start, which leaves the choice to the system. If READY then
    // names 40211 for FTP, the next start passes 40211 again.
    QStringList arguments = {
        QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/file-server.py"),
        QStringLiteral("--root"),
        Root(),
        QStringLiteral("--ftp-port"),
        QString::number(m_nFtpPort),
        QStringLiteral("--http-port"),
        QString::number(m_nHttpPort),
        QStringLiteral("--events"),
        m_dir.filePath(QStringLiteral("events.log")),
        QStringLiteral("--stop-on-stdin-eof"),
    };
    if (m_bReadOnly)
        arguments << QStringLiteral("--read-only");
    if (!m_strLoginDir.isEmpty())
        arguments << QStringLiteral("--login-dir") << m_strLoginDir;
    if (!m_strFault.isEmpty())
        arguments << QStringLiteral("--fault") << m_strFault;
    if (m_renames != Renames::Allowed)
        arguments << QStringLiteral("--renames")
                  << (m_renames == Renames::Refused ? QStringLiteral("refuse")
                                                    : QStringLiteral("no-replace"));
    if (m_bTls) {
        if (!MakeCertificates(error))
            return false;
        arguments << QStringLiteral("--tls-cert") << m_dir.filePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--tls-key") << m_dir.filePath(QStringLiteral("server.key"));
    }

    // Errors go straight to the test's own output, which leaves standard output to the READY line
    // read below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython), arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start %1: %2")
                     .arg(QString::fromLatin1(kPython), m_process.errorString());
        return false;
    }
    // The server prints one line once both servers listen.
    QByteArray output;
    // One deadline of 20 seconds covers the whole wait: each round gets only the time that
    // remains, so output arriving in pieces cannot prolong it.
    const QDeadlineTimer deadline(20000);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            *error = QStringLiteral("the file server did not start: %1")
                         .arg(QString::fromLocal8Bit(output + m_process.readAllStandardOutput()));
            Stop();
            return false;
        }
        output += m_process.readAllStandardOutput();
    }
    // "READY ftp=40211 http=40212" gives 40211 as the first capture and 40212 as the second.
    const QRegularExpressionMatch ready =
        QRegularExpression(QStringLiteral("^READY ftp=(\\d+) http=(\\d+)"))
            .match(QString::fromLatin1(output));
    if (!ready.hasMatch()) {
        *error = QStringLiteral("unexpected output of the file server: %1")
                     .arg(QString::fromLocal8Bit(output));
        Stop();
        return false;
    }
    m_nFtpPort = quint16(ready.captured(1).toUInt());
    m_nHttpPort = quint16(ready.captured(2).toUInt());
    return true;
}

bool FileTestServer::Pause()
{
    // kill() returns 0 on success, so any other value is the failure. The state check comes first
    // because processId() is 0 without a process, and kill(0, ...) would signal the test program's
    // own group.
    if (m_process.state() != QProcess::Running || ::kill(pid_t(m_process.processId()), SIGSTOP))
        return false;
    m_bPaused = true;
    return true;
}

bool FileTestServer::Resume()
{
    if (m_process.state() != QProcess::Running || ::kill(pid_t(m_process.processId()), SIGCONT))
        return false;
    m_bPaused = false;
    return true;
}

void FileTestServer::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A stopped process reads no end of its input.
    if (m_bPaused)
        Resume();
    // Closing its standard input ends the server.
    m_process.closeWriteChannel();
    // The server gets 5 seconds to end by itself before it is killed. The second wait collects the
    // killed process, so that Start finds m_process free.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FileTestServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_nFtpPort);
}

QString FileTestServer::HttpBase() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_nHttpPort);
}

QString FileTestServer::Root() const
{
    return m_dir.filePath(QStringLiteral("root"));
}

QString FileTestServer::CaFile() const
{
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

FileServerSettings FileTestServer::Settings() const
{
    FileServerSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = m_nFtpPort;
    settings.tls = m_bTls;
    // Without TLS the path stays empty, since the certificate may never have been made.
    settings.caFile = m_bTls ? CaFile() : QString();
    return settings;
}

QString FileTestServer::PictureFolder() const
{
    // Follows where a login starts: with the login folder "shop", the pictures are looked for in
    // shop/RavuROV below the root.
    QString folder = Root();
    if (!m_strLoginDir.isEmpty())
        folder += QLatin1Char('/') + m_strLoginDir;
    return folder + QLatin1Char('/') + QLatin1String(kPictureFolder);
}

QStringList FileTestServer::PictureFiles() const
{
    // Hidden files are listed too, so a leftover with a leading dot does not go unnoticed. Sorting
    // by name gives tests a fixed order to compare; a missing folder gives an empty list.
    return QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray FileTestServer::StoredFile(const QString& name) const
{
    QFile file(PictureFolder() + QLatin1Char('/') + name);
    // A missing file and an empty one look the same here; PictureFiles() tells them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int FileTestServer::Connections() const
{
    QFile events(m_dir.filePath(QStringLiteral("events.log")));
    if (!events.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    while (!events.atEnd())
        if (events.readLine().startsWith("CONNECT "))
            ++count;
    return count;
}

QStringList FileTestServer::Events(const QString& kind) const
{
    QFile events(m_dir.filePath(QStringLiteral("events.log")));
    if (!events.open(QIODevice::ReadOnly))
        return {};
    // The space ends the kind, so a longer word with the same beginning does not match. For
    // "STORED", the line "STORED /a b.jpg" gives "/a b.jpg": spaces inside the path survive and
    // trimmed() takes off the line end.
    const QByteArray prefix = kind.toUtf8() + ' ';
    QStringList paths;
    while (!events.atEnd()) {
        QByteArray line = events.readLine();
        if (line.startsWith(prefix))
            paths << QString::fromUtf8(line.mid(prefix.size()).trimmed());
    }
    return paths;
}

QByteArray FileTestServer::HttpGet(const QString& path, int* status) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(HttpBase() + path));
    // Ends a transfer that makes no progress for 30 seconds, so a paused server cannot hold the
    // loop below for good.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished does not emit the signal again, and exec() would then
    // never return.
    if (!reply->isFinished())
        loop.exec();
    // Without an answer the attribute is an invalid QVariant, which toInt() turns into 0.
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status)
        *status = code;
    const QByteArray body = code == 200 ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}
