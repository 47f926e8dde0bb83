#pragma once

#include "views/FormViewBase.h"

// The work view of the shop tab ("업체관리"): shops, power links and menus.
class CViewShop : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 312
    };

    explicit CViewShop(QWidget* parent = nullptr);
};
