#pragma once

#include "views/FormViewBase.h"

#include <QRect>

class CPicturePane;
class CReportGrid;
class CReportRecord;

// The work view of the event tab ("이벤트관리"): the advertisements and
// events of the kind chosen in the ribbon, and the picture of the one last
// clicked beside the list. The ribbon's commands add and delete; a
// double-click edits.
class CViewAdbertising : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 314,
        IDC_EVENT_LIST = 1017,
        IDC_BROWSER = 1029,
    };

    explicit CViewAdbertising(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;

    void LoadEventList();
    void FillKindChooser();

    struct Layout
    {
        QRect eventList, browser;
    };
    // Where the list and the picture go in a client area of cx × cy pixels;
    // nothing gets a negative size.
    static Layout LayoutFor(int cx, int cy);

    CReportGrid* m_wndEventGrid;
    CPicturePane* m_wndBrowser;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int KindArgument() const;
    void OnEventClicked(CReportRecord* pRecord, int nColumn);
    void OnEventDoubleClicked(CReportRecord* pRecord, int nColumn);
    void OnAddEvent();
    void OnDeleteEvent();
};
