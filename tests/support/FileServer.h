#pragma once

#include "core/FtpUpload.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The console's real picture file server (scripts/file-server.py, run by
// Debian's /usr/bin/python3) on 127.0.0.1, serving a temporary folder by
// anonymous FTP and by HTTP. The first Start() takes free ports; a server
// stopped and started again keeps them, so the console's settings stay
// valid across a Stop().
//
//     FileTestServer files;
//     QVERIFY2(files.Start(&error), qPrintable(error));
//     SetFileServer(files.Settings());
//     ... QCOMPARE(files.StoredFile("Menu_7_12.jpg"), bytes);
class FileTestServer
{
public:
    FileTestServer();
    ~FileTestServer();
    FileTestServer(const FileTestServer&) = delete;
    FileTestServer& operator=(const FileTestServer&) = delete;

    // Modes, taken at the next Start().
    // Anonymous FTP may read but not store (stores are refused with 550).
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    // Explicit FTP over TLS, required for commands and data; the server's
    // certificate (for the address 127.0.0.1) is signed by CaFile().
    void SetTls(bool tls) { m_bTls = tls; }
    // A login starts in this folder below the root instead of the root.
    void SetLoginDir(const QString& folder) { m_strLoginDir = folder; }
    // How a rename is answered (scripts/file-server.py --renames).
    enum class Renames
    {
        Allowed,   // replacing a file of the new name
        Refused,   // every rename refused with 550
        NoReplace, // a rename onto an existing file refused with 550
    };
    void SetRenames(Renames renames) { m_renames = renames; }
    // A broken server (scripts/file-server.py --fault): "refuse",
    // "deny-login", "no-data", "drop-after:<bytes>", "stall-after:<bytes>";
    // empty for none.
    void SetFault(const QString& fault) { m_strFault = fault; }

    // Starts the server and waits until it listens; false with a reason.
    bool Start(QString* error);
    // Ends the server; its ports then refuse connections.
    void Stop();
    bool IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Stops the running server's process (SIGSTOP) and lets it go on
    // (SIGCONT): a hung server whose ports still take connections.
    bool Pause();
    bool Resume();

    // "127.0.0.1:<ftp port>", the form of the file_server/host setting.
    QString Host() const;
    quint16 FtpPort() const { return m_nFtpPort; }
    // "http://127.0.0.1:<http port>/", where Root() is published.
    QString HttpBase() const;
    // The served folder; the pictures go into Root()/RavuROV.
    QString Root() const;
    // The test CA's certificate (after a start with SetTls(true)).
    QString CaFile() const;
    // The file server settings the console needs for this server.
    FileServerSettings Settings() const;

    // The contents of RavuROV/<name> below the root (below the login folder
    // when one is set); empty when there is no such file.
    QByteArray StoredFile(const QString& name) const;
    // That folder, and the names of the files in it.
    QString PictureFolder() const;
    QStringList PictureFiles() const;
    // FTP connections the server accepted since this object was made; each
    // is counted before the server greets the client.
    int Connections() const;
    // The paths of the events file's lines of this kind ("STORED",
    // "INCOMPLETE", "FAULT", "RENAMED" with the new path, "DELETED"), oldest
    // first.
    QStringList Events(const QString& kind) const;
    // GET HttpBase() + path; the body of a 200 answer, otherwise empty with
    // *status telling what came back (0: no answer).
    QByteArray HttpGet(const QString& path, int* status = nullptr) const;

private:
    bool MakeCertificates(QString* error);
    bool RunOpenssl(const QStringList& arguments, QString* error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_nFtpPort = 0;
    quint16 m_nHttpPort = 0;
    bool m_bReadOnly = false;
    bool m_bTls = false;
    bool m_bCertificatesMade = false;
    bool m_bPaused = false;
    QString m_strLoginDir;
    QString m_strFault;
    Renames m_renames = Renames::Allowed;
};
