#pragma once

#include "widgets/DialogBase.h"

class CPicturePane;

// "사진": a record's stored picture, read from its address in the
// background and shown scaled to fit; "브라우저로 열기" hands the address to
// the desktop's opener, "닫기" (Esc) closes it.
class CDlgPicture : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 341,
        IDC_CLOSE = 2,
        IDC_PICTURE = 1001,
        IDC_OPEN = 1002,
    };

    explicit CDlgPicture(QWidget* parent = nullptr);

    QString m_strUrl;   // set by the opener: a web address
    QString m_strTitle; // what the picture is of, in the caption
    CPicturePane* m_wndPicture;

protected:
    void OnInitDialog() override;
};
