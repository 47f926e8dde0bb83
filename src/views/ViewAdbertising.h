#pragma once

#include "views/FormViewBase.h"

// The work view of the event tab ("이벤트관리"): advertisements and events.
class CViewAdbertising : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 314
    };

    explicit CViewAdbertising(QWidget* parent = nullptr);
};
