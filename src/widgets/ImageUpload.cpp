#include "widgets/ImageUpload.h"

#include "core/FtpUploadTask.h"
#include "widgets/MessageBox.h"
#include "widgets/UploadProgressDialog.h"
#include "widgets/WaitCursor.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

int g_nRunning = 0;

// One picture's way to the server: each try a task, the progress window
// over the owner while it runs, and the questions and messages afterwards,
// all on the window's thread.
class CImageUpload : public QObject
{
public:
    CImageUpload(QWidget* pOwner, QString strLocalPath, QString strRemoteFileName,
                 PictureNameRecorder recordName, std::function<void()> done)
        : QObject(pOwner), m_pOwner(pOwner), m_strLocalPath(std::move(strLocalPath)),
          m_strRemoteFileName(std::move(strRemoteFileName)), m_recordName(std::move(recordName)),
          m_done(std::move(done))
    {
        ++g_nRunning;
    }
    ~CImageUpload() override
    {
        delete m_pProgress;
        if (m_bCounted)
            --g_nRunning;
    }

    void Try();

private:
    void OnFinished(const FtpUploadResult& result);
    void Record();
    void Finish();

    QWidget* const m_pOwner;
    const QString m_strLocalPath;
    const QString m_strRemoteFileName;
    const PictureNameRecorder m_recordName;
    const std::function<void()> m_done;
    QPointer<CFtpUploadTask> m_pTask;
    QPointer<CUploadProgressDialog> m_pProgress;
    bool m_bCounted = true; // in g_nRunning until `done` runs
};

void CImageUpload::Try()
{
    m_pTask = new CFtpUploadTask(CurrentFileServer(), m_strLocalPath, m_strRemoteFileName, this);
    m_pProgress = new CUploadProgressDialog(m_pOwner);
    connect(m_pTask, &CFtpUploadTask::Progress, m_pProgress, &CUploadProgressDialog::SetPercent);
    connect(m_pProgress, &CUploadProgressDialog::StopRequested, m_pTask, &CFtpUploadTask::Stop);
    connect(m_pTask, &CFtpUploadTask::Finished, this, &CImageUpload::OnFinished);
    m_pProgress->open();
    m_pTask->Start();
}

void CImageUpload::OnFinished(const FtpUploadResult& result)
{
    // The upload is over; its window goes before anything is asked.
    m_pTask->deleteLater();
    delete m_pProgress;
    if (result.m_outcome == FtpUploadResult::Outcome::NotConnected) {
        const int answer = ShowMessageBox(
            QStringLiteral("이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?"),
            QStringLiteral("오류"), MsgButtons::YesNo, MsgIcon::Error, m_pOwner);
        if (answer == QMessageBox::Yes)
            Try();
        else
            Finish();
        return;
    }
    if (result.m_outcome == FtpUploadResult::Outcome::TransferFailed) {
        // The record keeps the picture it had; the operator learns why the
        // new one is missing.
        ShowMessageBox(QStringLiteral("이미지를 파일 서버에 올리지 못했습니다.\n") +
                           result.m_strReason,
                       QString(), MsgButtons::Ok, MsgIcon::None, m_pOwner);
        Finish();
        return;
    }
    Record();
    Finish();
}

void CImageUpload::Record()
{
    bool recorded = false;
    {
        const CWaitCursor wait;
        recorded = m_recordName(m_strRemoteFileName);
    }
    if (!recorded)
        ShowMessageBox(QStringLiteral("이미지를 파일 서버에 올렸지만 이미지 이름을 기록하지 "
                                      "못했습니다.\n이미지를 다시 등록해 주십시오."),
                       QString(), MsgButtons::Ok, MsgIcon::None, m_pOwner);
}

void CImageUpload::Finish()
{
    m_bCounted = false;
    --g_nRunning;
    deleteLater();
    if (m_done)
        m_done();
}

} // namespace

void UploadImage(QWidget* pOwner, const QString& strLocalPath, const QString& strRemoteFileName,
                 const PictureNameRecorder& recordName, std::function<void()> done)
{
    if (strLocalPath.isEmpty()) {
        if (done)
            done();
        return;
    }
    (new CImageUpload(pOwner, strLocalPath, strRemoteFileName, recordName, std::move(done)))->Try();
}

bool ImageUploadRunning()
{
    return g_nRunning > 0;
}
