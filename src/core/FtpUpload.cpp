#include "core/FtpUpload.h"

#include "log/Log.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <optional>

namespace {

std::mutex g_serverMutex;
FileServerSettings g_server;

struct EasyHandleDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// For FTP, libcurl hands every line the server sends to the header function.
size_t CollectReplyLine(char* data, size_t size, size_t count, void* userData)
{
    auto* lines = static_cast<QList<QByteArray>*>(userData);
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    lines->append(line);
    return size * count;
}

size_t ReadLocalFile(char* buffer, size_t size, size_t count, void* userData)
{
    const qint64 read = static_cast<QFile*>(userData)->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// The last line of a reply: three digits and a space (or nothing).
int FinalReplyCode(const QByteArray& line)
{
    if (line.size() < 3 || (line.size() > 3 && line.at(3) != ' '))
        return 0;
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok ? code : 0;
}

QString LastErrorReply(const QList<QByteArray>& lines)
{
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const int code = FinalReplyCode(*line);
        if (code >= 400)
            return QString::fromUtf8(*line).trimmed();
        if (code > 0)
            return QString();
    }
    return QString();
}

// The directory of a 257 reply: quoted, with an embedded quote doubled
// (RFC 959). The bytes are kept as the server sent them, whatever their
// encoding, so the path names that very directory again.
std::optional<QByteArray> DirectoryOfReply(const QByteArray& line)
{
    const QByteArray text = line.mid(4);
    const qsizetype open = text.indexOf('"');
    if (open < 0) {
        const QByteArray word = text.trimmed().split(' ').value(0);
        return word.isEmpty() ? std::nullopt : std::optional<QByteArray>(word);
    }
    QByteArray directory;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text.at(i) != '"') {
            directory += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == '"') {
            directory += '"';
            ++i;
        } else {
            return directory;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> ReportedDirectory(const QList<QByteArray>& lines)
{
    // libcurl asks for the login directory itself before our commands, so
    // the answer to our PWD is the last one.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (FinalReplyCode(*line) == 257)
            return DirectoryOfReply(*line);
    return std::nullopt;
}

bool IsHostName(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('_') || c == QLatin1Char(':')))
            return false;
    return true;
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    return true;
}

// A name of its own beside the record's, for one upload: two consoles
// replacing the same picture at once do not write into each other's file.
QByteArray TemporaryName(const QString& name)
{
    return name.toUtf8() + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16)
               .rightJustified(16, '0') +
           ".part";
}

FtpUploadResult Failed(FtpUploadResult::Outcome outcome, const QString& reason)
{
    FtpUploadResult result;
    result.m_outcome = outcome;
    result.m_strReason = reason;
    return result;
}

} // namespace

void SetFileServerHost(const QString& hostSetting, FileServerSettings* settings)
{
    const QString setting = hostSetting.trimmed();
    QString host = setting;
    QString port;
    if (setting.startsWith(QLatin1Char('['))) {
        const qsizetype close = setting.indexOf(QLatin1Char(']'));
        if (close > 0) {
            host = setting.mid(1, close - 1);
            if (setting.mid(close + 1).startsWith(QLatin1Char(':')))
                port = setting.mid(close + 2);
        }
    } else if (setting.count(QLatin1Char(':')) == 1) {
        // More than one colon is an IPv6 address without a port.
        host = setting.section(QLatin1Char(':'), 0, 0);
        port = setting.section(QLatin1Char(':'), 1);
    }
    bool ok = false;
    const int number = port.toInt(&ok);
    if (!port.isEmpty() && (!ok || number < 1 || number > 65535)) {
        // Left whole, the address fails where it is used.
        settings->host = setting;
        return;
    }
    settings->host = host;
    if (!port.isEmpty())
        settings->port = number;
}

void SetFileServer(const FileServerSettings& settings)
{
    const std::lock_guard<std::mutex> lock(g_serverMutex);
    g_server = settings;
}

FileServerSettings CurrentFileServer()
{
    const std::lock_guard<std::mutex> lock(g_serverMutex);
    return g_server;
}

FtpUploadResult UploadFileByFtp(const FileServerSettings& server, const QString& strLocalPath,
                                const QString& strRemoteFileName)
{
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    using Outcome = FtpUploadResult::Outcome;

    // Problems on this side are found before anything is sent.
    if (!IsPlainFileName(strRemoteFileName))
        return Failed(Outcome::TransferFailed,
                      QStringLiteral("파일 이름이 올바르지 않습니다: %1").arg(strRemoteFileName));
    QFile file(strLocalPath);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(Outcome::TransferFailed, QStringLiteral("%1 파일을 읽을 수 없습니다.")
                                                   .arg(QDir::toNativeSeparators(strLocalPath)));
    if (!IsHostName(server.host) || server.port < 1 || server.port > 65535)
        return Failed(Outcome::NotConnected,
                      QStringLiteral("파일 서버 주소가 올바르지 않습니다: %1").arg(server.host));

    std::unique_ptr<CURL, EasyHandleDeleter> curl(curl_easy_init());
    if (!curl)
        return Failed(Outcome::NotConnected, QStringLiteral("curl_easy_init failed"));
    CURL* handle = curl.get();

    const QString hostPart = server.host.contains(QLatin1Char(':'))
                                 ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                 : server.host;
    const QByteArray base = QStringLiteral("ftp://%1:%2/").arg(hostPart).arg(server.port).toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();
    QList<QByteArray> replies;

    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    // Our own commands and active mode cannot pass a proxy: the server is
    // reached directly.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // The path is sent as built, never walked with CWDs of libcurl's own.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    if (server.tls) {
        // Passive data connections (libcurl's default): libcurl 7.87 and
        // 7.88 (Debian 12) send the data of an active-mode connection
        // unencrypted in spite of PROT P. An encrypted control connection
        // also hides PORT from the firewalls that would open the way back.
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        // A CA file replaces the system's bundle: only when one is named.
        if (!caFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    } else {
        // Active mode: the server connects back to the address this side
        // used, announced with a plain PORT.
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(handle, CURLOPT_FTP_USE_EPRT, 0L);
    }
    // A zero or negative time would mean "wait for ever" to libcurl.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, server.connectTimeoutMs)));
    curl_easy_setopt(handle, CURLOPT_ACCEPTTIMEOUT_MS, long(std::max(1, server.acceptTimeoutMs)));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max(1, server.replyTimeoutSeconds)));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(std::max(1, server.stallSeconds)));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CollectReplyLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &replies);

    FtpUploadResult result;
    auto fail = [&](Outcome outcome, CURLcode code) {
        result.m_outcome = outcome;
        result.m_nCurlCode = int(code);
        result.m_strServerReply = LastErrorReply(replies);
        result.m_strReason = result.m_strServerReply.isEmpty()
                                 ? QString::fromUtf8(curl_easy_strerror(code))
                                 : result.m_strServerReply;
        return result;
    };

    // Log in, change into the picture folder and ask where that is. Only a
    // refused command fails after the login; everything before it means the
    // server could not be reached. A missing picture folder stops the upload
    // rather than storing the file elsewhere.
    std::unique_ptr<curl_slist, ListDeleter> commands(
        curl_slist_append(nullptr, QByteArray("CWD ").append(kPictureFolder).constData()));
    if (!commands || !curl_slist_append(commands.get(), "PWD"))
        return Failed(Outcome::NotConnected, QStringLiteral("out of memory"));
    curl_easy_setopt(handle, CURLOPT_URL, base.constData());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle, CURLOPT_QUOTE, commands.get());
    CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK)
        return fail(code == CURLE_QUOTE_ERROR ? Outcome::TransferFailed : Outcome::NotConnected,
                    code);
    const std::optional<QByteArray> directory = ReportedDirectory(replies);
    if (!directory) {
        result.m_outcome = Outcome::TransferFailed;
        result.m_strReason = QStringLiteral("파일 서버가 현재 폴더를 알려 주지 않았습니다.");
        return result;
    }

    // The rename commands carry the paths as they are: a directory with a
    // line break in it could not be named in them (nor in a URL).
    if (directory->contains('\r') || directory->contains('\n') || directory->contains('\0')) {
        result.m_outcome = Outcome::TransferFailed;
        result.m_strReason = QStringLiteral("파일 서버가 알려 준 폴더 이름을 쓸 수 없습니다.");
        return result;
    }
    const QByteArray folder = '/' + *directory + '/';
    const QByteArray remotePath = folder + strRemoteFileName.toUtf8();
    const QByteArray partPath = folder + TemporaryName(strRemoteFileName);
    result.m_strRemotePath = QString::fromUtf8(remotePath);

    curl_easy_setopt(handle, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadLocalFile);
    curl_easy_setopt(handle, CURLOPT_READDATA, &file);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    long response = 0;
    // Stores the file under `path` ("/<reported directory>/<name>", every
    // byte of it escaped so that libcurl sends it unchanged: it refuses
    // control characters), then runs `after` once it arrived whole.
    auto store = [&](const QByteArray& path, curl_slist* after) {
        replies.clear();
        if (!file.seek(0))
            return CURLE_READ_ERROR;
        const QByteArray url = base + path.toPercentEncoding();
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTQUOTE, after);
        const CURLcode stored = curl_easy_perform(handle);
        curl_easy_setopt(handle, CURLOPT_POSTQUOTE, nullptr);
        response = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response);
        return stored;
    };
    // Removes the temporary file; the one the record names is never touched.
    auto removePart = [&] {
        replies.clear();
        std::unique_ptr<curl_slist, ListDeleter> remove(
            curl_slist_append(nullptr, QByteArray("DELE " + partPath).constData()));
        if (!remove)
            return;
        curl_easy_setopt(handle, CURLOPT_URL, base.constData());
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(handle, CURLOPT_QUOTE, remove.get());
        const CURLcode removed = curl_easy_perform(handle);
        curl_easy_setopt(handle, CURLOPT_QUOTE, nullptr);
        if (removed != CURLE_OK) {
            const QString reply = LastErrorReply(replies);
            qCWarning(lcUpload).noquote()
                << QStringLiteral("%1 stays on the file server: %2")
                       .arg(QString::fromUtf8(partPath),
                            reply.isEmpty() ? QString::fromUtf8(curl_easy_strerror(removed))
                                            : reply);
        }
    };

    // The file arrives under a temporary name in the same folder and is
    // renamed over the record's file once it is whole, so that a transfer
    // cut off midway leaves the picture the record already names.
    std::unique_ptr<curl_slist, ListDeleter> rename(
        curl_slist_append(nullptr, QByteArray("RNFR " + partPath).constData()));
    if (!rename || !curl_slist_append(rename.get(), QByteArray("RNTO " + remotePath).constData()))
        return Failed(Outcome::NotConnected, QStringLiteral("out of memory"));
    code = store(partPath, rename.get());
    if (code == CURLE_QUOTE_ERROR) {
        // The file arrived, but the server does not rename (or not over an
        // existing file): it is written under its own name as it always
        // was, at the risk a broken transfer then brings to the old one.
        qCWarning(lcUpload).noquote()
            << QStringLiteral("the file server refused to rename %1 to %2 (%3); writing it "
                              "under its own name")
                   .arg(QString::fromUtf8(partPath), QString::fromUtf8(remotePath),
                        LastErrorReply(replies));
        code = store(remotePath, nullptr);
        if (code != CURLE_OK || response / 100 != 2) {
            const FtpUploadResult failed =
                fail(Outcome::TransferFailed, code == CURLE_OK ? CURLE_UPLOAD_FAILED : code);
            removePart();
            return failed;
        }
        removePart();
    } else if (code != CURLE_OK || response / 100 != 2) {
        const FtpUploadResult failed =
            fail(Outcome::TransferFailed, code == CURLE_OK ? CURLE_UPLOAD_FAILED : code);
        // A store the server refused made no file; one that broke off may
        // have left part of one.
        if (code != CURLE_UPLOAD_FAILED)
            removePart();
        return failed;
    }
    result.m_outcome = Outcome::Uploaded;
    return result;
}
