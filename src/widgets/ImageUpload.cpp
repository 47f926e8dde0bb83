/*
 * Sends a picture to the file server and has its name recorded once the transfer is through. A
 * failure to connect leads to a fresh attempt for as long as the operator answers Yes. A failed
 * transfer ends the job without a retry.
 */
#include "widgets/ImageUpload.h"

#include "core/FtpUpload.h"
#include "widgets/MessageBox.h"
#include "widgets/WaitCursor.h"

#include <QMessageBox>

void UploadImage(QWidget* pOwner, const QString& strLocalPath, const QString& strRemoteFileName,
                 const PictureNameRecorder& recordName)
{
    if (strLocalPath.isEmpty())
        return;

    FtpUploadResult result;
    for (;;) {
        {
            // The cursor's scope covers the upload alone, so it has ended by the time a box
            // appears.
            const CWaitCursor wait;
            result = UploadFileByFtp(CurrentFileServer(), strLocalPath, strRemoteFileName);
        }
        if (result.m_outcome != FtpUploadResult::Outcome::NotConnected)
            break;
        const int answer = ShowMessageBox(
            QStringLiteral("이미지등록 중 오류가 발생했습니다. 다시시도 하시겠습니까?"),
            QStringLiteral("오류"), MsgButtons::YesNo, MsgIcon::Error, pOwner);
        if (answer != QMessageBox::Yes)
            return;
    }

    if (result.m_outcome == FtpUploadResult::Outcome::TransferFailed) {
        // The record keeps the picture it had; the operator learns why the
        // new one is missing.
        ShowMessageBox(QStringLiteral("이미지를 파일 서버에 올리지 못했습니다.\n") +
                           result.m_strReason,
                       QString(), MsgButtons::Ok, MsgIcon::None, pOwner);
        return;
    }

    // Reached only when the outcome is neither NotConnected nor TransferFailed, so no name is
    // recorded for a picture that did not arrive.
    bool recorded = false;
    {
        const CWaitCursor wait;
        recorded = recordName(strRemoteFileName);
    }
    if (!recorded)
        ShowMessageBox(QStringLiteral("이미지를 파일 서버에 올렸지만 이미지 이름을 기록하지 "
                                      "못했습니다.\n이미지를 다시 등록해 주십시오."),
                       QString(), MsgButtons::Ok, MsgIcon::None, pOwner);
}
