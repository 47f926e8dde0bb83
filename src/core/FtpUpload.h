#pragma once

#include <QString>

#include <functional>

// The file server that holds the pictures of menu items and advertisements.
// The console logs in anonymously; data connections are active (the server
// connects back), passive with TLS.
struct FileServerSettings
{
    QString host; // name or address, without the port
    int port = 21;
    bool tls = false; // explicit FTP over TLS; commands and data both protected
    QString caFile;   // with tls: the CA bundle; empty for the system's own

    // Long enough for a slow line, short enough that an operator waiting
    // for a server that does not answer is told within seconds.
    int connectTimeoutMs = 10000; // includes the TLS handshake
    int acceptTimeoutMs = 15000;  // the server connecting back (active mode)
    int replyTimeoutSeconds = 20; // each reply of the server
    int stallSeconds = 30;        // under one byte a second this long: broken
};

// Reads the setting "host[:port]" ("[address]:port" for an IPv6 address)
// into settings->host and, when a port is given, settings->port.
void SetFileServerHost(const QString& hostSetting, FileServerSettings* settings);

// The process's file server: installed once at start-up from the deployment
// settings (tests install their own).
void SetFileServer(const FileServerSettings& settings);
FileServerSettings CurrentFileServer();

// Every picture goes into this folder, below the folder where the login
// starts.
inline constexpr char kPictureFolder[] = "RavuROV";

struct FtpUploadResult
{
    enum class Outcome
    {
        Uploaded,
        NotConnected,   // no connection, no TLS session or no login
        TransferFailed, // connected, but the file did not arrive whole
    };

    Outcome m_outcome = Outcome::NotConnected;
    // The path the file was stored under: "/<directory>/<name>" from the
    // directory the server reported inside the picture folder.
    QString m_strRemotePath;
    // The server's last error reply, such as "550 Not enough permissions.";
    // empty when the server refused nothing.
    QString m_strServerReply;
    // What went wrong, for the operator: the server's error reply when there
    // is one, otherwise a description of the failure.
    QString m_strReason;
    int m_nCurlCode = 0;
};

// Puts a local file on the server: connects and logs in anonymously, changes
// into the picture folder, reads the current directory the server reports,
// then stores the file in binary under "/<reported directory>/<name>",
// replacing a file of that name. The file goes up under a temporary name in
// that folder and is renamed into place once whole, so a broken transfer
// leaves the file it would have replaced; a temporary file left by one is
// deleted where the server allows. A server that refuses the rename gets the
// file under its own name directly (logged). Blocks until done; connection,
// reply and stalled-transfer timeouts keep that to seconds when the server
// does not answer. Every connection is closed before it returns. `progress`,
// when given, is called on the same thread as bytes go out: false stops the
// upload (TransferFailed, the temporary file removed).
using FtpProgress = std::function<bool(qint64 nSent, qint64 nTotal)>;
FtpUploadResult UploadFileByFtp(const FileServerSettings& server, const QString& strLocalPath,
                                const QString& strRemoteFileName, const FtpProgress& progress = {});
