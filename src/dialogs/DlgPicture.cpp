#include "dialogs/DlgPicture.h"

#include "platform/Platform.h"
#include "widgets/PicturePane.h"

#include <QPushButton>
#include <QUrl>

namespace {

const DialogTemplate kTemplate{
    CDlgPicture::IDD,
    QStringLiteral("사진"),
    330,
    262,
    {
        {CDlgPicture::IDC_PICTURE, ControlKind::Custom, QString(), 7, 7, 316, 226},
        {CDlgPicture::IDC_OPEN, ControlKind::PushButton, QStringLiteral("브라우저로 열기"), 7, 240,
         70, 15},
        {CDlgPicture::IDC_CLOSE, ControlKind::DefPushButton, QStringLiteral("닫기"), 273, 240, 50,
         15},
    }};

QWidget* MakePicturePane(const ControlEntry&, QWidget* parent)
{
    return new CPicturePane(parent);
}

} // namespace

CDlgPicture::CDlgPicture(QWidget* parent)
    : CDialogBase(kTemplate, parent, &MakePicturePane),
      m_wndPicture(GetDlgItem<CPicturePane>(IDC_PICTURE))
{
    m_wndPicture->setAccessibleName(QStringLiteral("사진"));
    connect(GetDlgItem<QPushButton>(IDC_CLOSE), &QPushButton::clicked, this, &QDialog::reject);
    connect(GetDlgItem<QPushButton>(IDC_OPEN), &QPushButton::clicked, this,
            [this] { Platform().OpenWithShell(QUrl(m_strUrl, QUrl::StrictMode)); });
}

void CDlgPicture::OnInitDialog()
{
    if (!m_strTitle.isEmpty())
        setWindowTitle(QStringLiteral("사진 - %1").arg(m_strTitle));
    m_wndPicture->Navigate(m_strUrl);
}
