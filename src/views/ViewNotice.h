#pragma once

#include "views/FormViewBase.h"

class QWidget;

// The notice view ("공지관리"). The frame knows its tab id, 118, but no ribbon
// tab offers it yet; it holds only the place of its notice grid.
class CViewNotice : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 319,
        IDC_NOTICE_LIST = 1017,
    };

    explicit CViewNotice(QWidget* parent = nullptr);

    // Stands where the notice grid will be.
    QWidget* m_pNoticeList = nullptr;
};
