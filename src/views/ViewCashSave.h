#pragma once

#include "views/FormViewBase.h"

// The work view of the statistics tab ("통계"): payments and calls by category.
class CViewCashSave : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 316
    };

    explicit CViewCashSave(QWidget* parent = nullptr);
};
