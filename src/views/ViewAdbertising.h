#pragma once

#include "views/FormViewBase.h"

#include <QRect>

class CPicturePane;
class CReportGrid;
class CReportRecord;

// The work view of the event tab ("이벤트관리"): the advertisements and
// events of the kind chosen in the ribbon, and the picture of the current
// one beside the list (clicked, or reached with the keyboard). The ribbon's
// commands add and delete; a double-click edits.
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
    // Shows the picture of the current row (nothing when there is none),
    // loaded again even when its address is the one shown.
    void ShowCurrentPicture();
    void OnEventClicked(CReportRecord* pRecord, int nColumn);
    void OnEventDoubleClicked(CReportRecord* pRecord, int nColumn);
    void OnAddEvent();
    void OnDeleteEvent();

    // The advertisement whose picture the pane shows, 0 for none: a click on
    // it while its picture still loads does not start it again.
    int m_nShownEventCode = 0;
};
