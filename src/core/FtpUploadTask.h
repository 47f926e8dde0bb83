#pragma once

#include "core/FtpUpload.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

// One upload on a thread of its own, so that the window goes on painting
// and taking input while the file goes up. Progress and the result come
// back as signals on the thread that made the task (the window's); nothing
// waits for them. Deleting the task stops the upload and waits for its
// thread: a result no one is left to take is not delivered.
class CFtpUploadTask : public QObject
{
    Q_OBJECT
public:
    CFtpUploadTask(FileServerSettings server, QString strLocalPath, QString strRemoteFileName,
                   QObject* parent = nullptr);
    ~CFtpUploadTask() override;

    // Starts the upload; once per task.
    void Start();
    // Asks the upload to stop: it ends soon after as TransferFailed.
    void Stop() { m_bStop = true; }

Q_SIGNALS:
    // Whenever another percent of the file has gone out.
    void Progress(int nPercent);
    void Finished(const FtpUploadResult& result);

private:
    void Run();

    const FileServerSettings m_server;
    const QString m_strLocalPath;
    const QString m_strRemoteFileName;
    std::atomic<bool> m_bStop{false};
    std::unique_ptr<QThread> m_thread;
};
