#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// "이미지 올리는 중": shown over an editor while its picture goes up. Window
// modal and opened with open(), so the editor takes no input meanwhile while
// nothing waits in a loop of its own. "중지" and Esc ask the upload to stop
// (StopRequested); the window stays until the upload has ended and its owner
// closes it.
class CUploadProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CUploadProgressDialog(QWidget* parent);

    void SetPercent(int nPercent);
    void reject() override;

Q_SIGNALS:
    void StopRequested();

private:
    QLabel* m_pText;
    QProgressBar* m_pBar;
    bool m_bStopping = false;
};
