#pragma once

#include "views/FormViewBase.h"

// The work view of the customer tab ("고객관리"): customers and their histories.
class CViewCustomer : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 318
    };

    explicit CViewCustomer(QWidget* parent = nullptr);
};
