#pragma once

#include "widgets/DialogBase.h"

// The about box: the application's icon, name and version, and what the
// person who supports the operator asks for over the phone: the version
// number, the database the console works on (never its password), the log
// file and the settings file. Nothing but closing.
class CAboutDlg : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 100,
        IDC_STATIC = -1,
        IDC_OK = 1,         // "확인"
        IDC_DETAILS = 1000, // read-only, so that it can be selected and copied
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The details' text, from the application object.
    static QString DetailsText();
};
