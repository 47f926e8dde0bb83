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

// One upload, a function per step of the protocol. Every step runs on the
// one easy handle, so that libcurl keeps the one connection from the login
// to the last command.
class CFtpUpload
{
public:
    CFtpUpload(const FileServerSettings& server, const QString& strLocalPath,
               const QString& strRemoteFileName, FtpProgress progress)
        : m_server(server), m_file(strLocalPath), m_strRemoteFileName(strRemoteFileName),
          m_progress(std::move(progress))
    {
    }

    FtpUploadResult Run();

private:
    std::optional<FtpUploadResult> CheckBeforeSending();
    bool Connect();
    void ProtectOrGoActive();
    CURLcode LogIn();
    std::optional<FtpUploadResult> ChangeFolder();
    CURLcode PutUnderTemporaryName() { return Store(m_partPath); }
    CURLcode Rename();
    FtpUploadResult FallBack();
    void RemovePart();

    CURLcode RunCommands(const QList<QByteArray>& commands);
    CURLcode Store(const QByteArray& path);
    bool Stored(CURLcode code) const { return code == CURLE_OK && m_nResponse / 100 == 2; }
    FtpUploadResult Fail(FtpUploadResult::Outcome outcome, CURLcode code);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent);

    const FileServerSettings m_server;
    QFile m_file;
    const QString m_strRemoteFileName;
    const FtpProgress m_progress;
    std::unique_ptr<CURL, EasyHandleDeleter> m_curl;
    QByteArray m_base; // "ftp://host:port/"
    QByteArray m_caFile;
    QByteArray m_remotePath, m_partPath;
    QList<QByteArray> m_replies;
    long m_nResponse = 0;
    bool m_bStopped = false; // the progress function asked to stop
    FtpUploadResult m_result;
};

FtpUploadResult CFtpUpload::Run()
{
    using Outcome = FtpUploadResult::Outcome;
    if (std::optional<FtpUploadResult> refused = CheckBeforeSending())
        return *refused;
    if (!Connect())
        return Failed(Outcome::NotConnected, QStringLiteral("curl_easy_init failed"));
    if (const CURLcode code = LogIn(); code != CURLE_OK)
        return Fail(Outcome::NotConnected, code);
    if (std::optional<FtpUploadResult> failed = ChangeFolder())
        return *failed;

    // The file arrives under a temporary name in the same folder and is
    // renamed over the record's file once it is whole, so that a transfer
    // cut off midway leaves the picture the record already names.
    CURLcode code = PutUnderTemporaryName();
    if (!Stored(code)) {
        const FtpUploadResult failed =
            Fail(Outcome::TransferFailed, code == CURLE_OK ? CURLE_UPLOAD_FAILED : code);
        // A store the server refused made no file; one that broke off may
        // have left part of one.
        if (code != CURLE_UPLOAD_FAILED)
            RemovePart();
        return failed;
    }
    code = Rename();
    if (code == CURLE_QUOTE_ERROR)
        return FallBack();
    if (code != CURLE_OK) {
        const FtpUploadResult failed = Fail(Outcome::TransferFailed, code);
        RemovePart();
        return failed;
    }
    m_result.m_outcome = Outcome::Uploaded;
    return m_result;
}

// Problems on this side are found before anything is sent.
std::optional<FtpUploadResult> CFtpUpload::CheckBeforeSending()
{
    using Outcome = FtpUploadResult::Outcome;
    if (!IsPlainFileName(m_strRemoteFileName))
        return Failed(Outcome::TransferFailed,
                      QStringLiteral("파일 이름이 올바르지 않습니다: %1").arg(m_strRemoteFileName));
    if (!m_file.open(QIODevice::ReadOnly))
        return Failed(Outcome::TransferFailed,
                      QStringLiteral("%1 파일을 읽을 수 없습니다.")
                          .arg(QDir::toNativeSeparators(m_file.fileName())));
    if (!IsHostName(m_server.host) || m_server.port < 1 || m_server.port > 65535)
        return Failed(Outcome::NotConnected,
                      QStringLiteral("파일 서버 주소가 올바르지 않습니다: %1").arg(m_server.host));
    return std::nullopt;
}

// Makes the handle and sets how the server is reached; nothing is sent yet.
bool CFtpUpload::Connect()
{
    m_curl.reset(curl_easy_init());
    if (!m_curl)
        return false;
    CURL* handle = m_curl.get();
    const QString hostPart = m_server.host.contains(QLatin1Char(':'))
                                 ? QLatin1Char('[') + m_server.host + QLatin1Char(']')
                                 : m_server.host;
    m_base = QStringLiteral("ftp://%1:%2/").arg(hostPart).arg(m_server.port).toUtf8();
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    // Our own commands and active mode cannot pass a proxy: the server is
    // reached directly.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    // The path is sent as built, never walked with CWDs of libcurl's own.
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
    ProtectOrGoActive();
    // A zero or negative time would mean "wait for ever" to libcurl.
    const auto atLeastOne = [](int value) { return long(std::max(1, value)); };
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, atLeastOne(m_server.connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_ACCEPTTIMEOUT_MS, atLeastOne(m_server.acceptTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     atLeastOne(m_server.replyTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, atLeastOne(m_server.stallSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CollectReplyLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &m_replies);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CFtpUpload::OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    return true;
}

void CFtpUpload::ProtectOrGoActive()
{
    CURL* handle = m_curl.get();
    if (m_server.tls) {
        // Passive data connections (libcurl's default): libcurl 7.87 and
        // 7.88 (Debian 12) send the data of an active-mode connection
        // unencrypted in spite of PROT P. An encrypted control connection
        // also hides PORT from the firewalls that would open the way back.
        curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        // A CA file replaces the system's bundle: only when one is named.
        m_caFile = m_server.caFile.toLocal8Bit();
        if (!m_caFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, m_caFile.constData());
    } else {
        // Active mode: the server connects back to the address this side
        // used, announced with a plain PORT.
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(handle, CURLOPT_FTP_USE_EPRT, 0L);
    }
}

// Connects and logs in anonymously (libcurl then asks for the login
// directory itself). A failure here means the server could not be reached.
CURLcode CFtpUpload::LogIn()
{
    return RunCommands({});
}

// Changes into the picture folder and asks where that is. Only a refused
// command fails as a transfer; a missing picture folder stops the upload
// rather than storing the file elsewhere.
std::optional<FtpUploadResult> CFtpUpload::ChangeFolder()
{
    using Outcome = FtpUploadResult::Outcome;
    const CURLcode code = RunCommands({QByteArray("CWD ").append(kPictureFolder), "PWD"});
    if (code != CURLE_OK)
        return Fail(code == CURLE_QUOTE_ERROR ? Outcome::TransferFailed : Outcome::NotConnected,
                    code);
    const std::optional<QByteArray> directory = ReportedDirectory(m_replies);
    if (!directory)
        return Failed(Outcome::TransferFailed,
                      QStringLiteral("파일 서버가 현재 폴더를 알려 주지 않았습니다."));
    // The rename commands carry the paths as they are: a directory with a
    // line break in it could not be named in them (nor in a URL).
    if (directory->contains('\r') || directory->contains('\n') || directory->contains('\0'))
        return Failed(Outcome::TransferFailed,
                      QStringLiteral("파일 서버가 알려 준 폴더 이름을 쓸 수 없습니다."));
    const QByteArray folder = '/' + *directory + '/';
    m_remotePath = folder + m_strRemoteFileName.toUtf8();
    m_partPath = folder + TemporaryName(m_strRemoteFileName);
    m_result.m_strRemotePath = QString::fromUtf8(m_remotePath);
    return std::nullopt;
}

// Renames the whole temporary file over the record's.
CURLcode CFtpUpload::Rename()
{
    return RunCommands({"RNFR " + m_partPath, "RNTO " + m_remotePath});
}

// The file arrived, but the server does not rename (or not over an existing
// file): it is written under its own name as it always was, at the risk a
// broken transfer then brings to the old one.
FtpUploadResult CFtpUpload::FallBack()
{
    qCWarning(lcUpload).noquote()
        << QStringLiteral("the file server refused to rename %1 to %2 (%3); writing it "
                          "under its own name")
               .arg(QString::fromUtf8(m_partPath), QString::fromUtf8(m_remotePath),
                    LastErrorReply(m_replies));
    const CURLcode code = Store(m_remotePath);
    if (!Stored(code)) {
        const FtpUploadResult failed = Fail(FtpUploadResult::Outcome::TransferFailed,
                                            code == CURLE_OK ? CURLE_UPLOAD_FAILED : code);
        RemovePart();
        return failed;
    }
    RemovePart();
    m_result.m_outcome = FtpUploadResult::Outcome::Uploaded;
    return m_result;
}

// Removes the temporary file; the one the record names is never touched.
void CFtpUpload::RemovePart()
{
    const CURLcode removed = RunCommands({"DELE " + m_partPath});
    if (removed == CURLE_OK)
        return;
    const QString reply = LastErrorReply(m_replies);
    qCWarning(lcUpload).noquote() << QStringLiteral("%1 stays on the file server: %2")
                                         .arg(QString::fromUtf8(m_partPath),
                                              reply.isEmpty()
                                                  ? QString::fromUtf8(curl_easy_strerror(removed))
                                                  : reply);
}

// Sends `commands` on the control connection, transferring nothing.
CURLcode CFtpUpload::RunCommands(const QList<QByteArray>& commands)
{
    m_replies.clear();
    std::unique_ptr<curl_slist, ListDeleter> list;
    for (const QByteArray& command : commands) {
        curl_slist* appended = curl_slist_append(list.get(), command.constData());
        if (!appended)
            return CURLE_OUT_OF_MEMORY;
        if (!list)
            list.reset(appended);
    }
    CURL* handle = m_curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, m_base.constData());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle, CURLOPT_QUOTE, list.get());
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_QUOTE, nullptr);
    return code;
}

// Stores the file in binary under `path` ("/<reported directory>/<name>",
// every byte of it escaped so that libcurl sends it unchanged: it refuses
// control characters).
CURLcode CFtpUpload::Store(const QByteArray& path)
{
    m_replies.clear();
    if (!m_file.seek(0))
        return CURLE_READ_ERROR;
    CURL* handle = m_curl.get();
    const QByteArray url = m_base + path.toPercentEncoding();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadLocalFile);
    curl_easy_setopt(handle, CURLOPT_READDATA, &m_file);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_file.size()));
    curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    const CURLcode code = curl_easy_perform(handle);
    m_nResponse = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &m_nResponse);
    return code;
}

FtpUploadResult CFtpUpload::Fail(FtpUploadResult::Outcome outcome, CURLcode code)
{
    m_result.m_outcome = outcome;
    m_result.m_nCurlCode = int(code);
    m_result.m_strServerReply = LastErrorReply(m_replies);
    m_result.m_strReason = m_result.m_strServerReply.isEmpty()
                               ? QString::fromUtf8(curl_easy_strerror(code))
                               : m_result.m_strServerReply;
    if (m_bStopped) {
        // Stopped by the operator: nothing to try again.
        m_result.m_outcome = FtpUploadResult::Outcome::TransferFailed;
        m_result.m_strReason = QStringLiteral("이미지 올리기를 중지했습니다.");
    }
    return m_result;
}

int CFtpUpload::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto* upload = static_cast<CFtpUpload*>(self);
    // Once stopped, the temporary file is still removed.
    if (upload->m_bStopped || !upload->m_progress ||
        upload->m_progress(qint64(sent), upload->m_file.size()))
        return 0;
    upload->m_bStopped = true;
    return 1; // libcurl ends the transfer: CURLE_ABORTED_BY_CALLBACK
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
                                const QString& strRemoteFileName, const FtpProgress& progress)
{
    static std::once_flag globalInit;
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return CFtpUpload(server, strLocalPath, strRemoteFileName, progress).Run();
}
