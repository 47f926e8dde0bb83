#pragma once

#include "widgets/DialogBase.h"

// The update notice: this console is out of date. Shows the console's own
// version and the one the database requires; start-up ends when it closes.
class CDlgUpdate : public CDialogBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 315,
        IDC_MESSAGE = 1000,
        IDC_OK = 1,
    };

    // nRequired 0 means the database did not say.
    CDlgUpdate(int nVersion, int nRequired, QWidget* parent = nullptr);

    static QString MessageText(int nVersion, int nRequired);
};
