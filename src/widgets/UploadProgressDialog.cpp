#include "widgets/UploadProgressDialog.h"

#include "widgets/MessageBox.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CUploadProgressDialog::CUploadProgressDialog(QWidget* parent)
    : QDialog(parent),
      m_pText(new QLabel(QStringLiteral("이미지를 파일 서버에 올리는 중입니다…"), this)),
      m_pBar(new QProgressBar(this))
{
    setWindowTitle(ApplicationTitle());
    setWindowModality(Qt::WindowModal);
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
    m_pBar->setAccessibleName(m_pText->text());
    m_pText->setBuddy(m_pBar);
    auto* stop = new QPushButton(QStringLiteral("중지"), this);
    stop->setAutoDefault(false);
    connect(stop, &QPushButton::clicked, this, &CUploadProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addWidget(m_pBar);
    layout->addWidget(stop, 0, Qt::AlignRight);
    setMinimumWidth(320);
}

void CUploadProgressDialog::SetPercent(int nPercent)
{
    m_pBar->setValue(nPercent);
}

void CUploadProgressDialog::reject()
{
    // Closing now would hand the editor back while the file still goes up.
    if (m_bStopping)
        return;
    m_bStopping = true;
    m_pText->setText(QStringLiteral("이미지 올리기를 중지하는 중입니다…"));
    Q_EMIT StopRequested();
}
