#include "core/FtpUploadTask.h"

#include <QThread>

CFtpUploadTask::CFtpUploadTask(FileServerSettings server, QString strLocalPath,
                               QString strRemoteFileName, QObject* parent)
    : QObject(parent), m_server(std::move(server)), m_strLocalPath(std::move(strLocalPath)),
      m_strRemoteFileName(std::move(strRemoteFileName))
{
}

CFtpUploadTask::~CFtpUploadTask()
{
    if (!m_thread)
        return;
    Stop();
    m_thread->wait();
}

void CFtpUploadTask::Start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->start();
}

void CFtpUploadTask::Run()
{
    int percent = -1;
    const FtpProgress progress = [this, &percent](qint64 nSent, qint64 nTotal) {
        const int now = nTotal > 0 ? int(std::min<qint64>(100, nSent * 100 / nTotal)) : 0;
        if (now != percent) {
            percent = now;
            // Queued to the task's thread; dropped once the task is gone.
            QMetaObject::invokeMethod(
                this, [this, now] { Q_EMIT Progress(now); }, Qt::QueuedConnection);
        }
        return !m_bStop.load();
    };
    FtpUploadResult result =
        UploadFileByFtp(m_server, m_strLocalPath, m_strRemoteFileName, progress);
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)] { Q_EMIT Finished(result); },
        Qt::QueuedConnection);
}
