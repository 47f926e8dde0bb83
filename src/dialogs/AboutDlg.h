#pragma once

#include "widgets/DialogBase.h"

// The about box: the application's icon, name and version. Nothing but
// closing.
class CAboutDlg : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 100,
        IDC_STATIC = -1,
        IDC_OK = 1, // "확인"
    };

    explicit CAboutDlg(QWidget* parent = nullptr);
};
