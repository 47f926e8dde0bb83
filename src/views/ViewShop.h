#pragma once

#include "views/FormViewBase.h"

#include <QRect>

class CRecordMenu;
class CReportGrid;
class CReportRecord;

// The work view of the shop tab ("업체관리"): the shops of the category
// chosen in the ribbon, their power links, and the menu of the shop last
// clicked. The ribbon's shop commands act on the selected rows.
class CViewShop : public CFormViewBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 312,
        IDC_SHOP_LIST = 1017,
        IDC_POWERLINK_LIST = 1018,
        IDC_MENU_LIST = 1019,
    };

    explicit CViewShop(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    void OnEditChange(int nId) override;

    // The shop list's columns (the benchmark sets up the list alone).
    void AddShopListColumns();
    void LoadShopList();
    void LoadPowerLinkList();
    void LoadMenuList(int nShopCode);
    void RestoreShopListState();

    struct Layout
    {
        QRect shopList, powerLinkList, menuList;
    };
    // Where the three lists go in a client area of cx × cy pixels; a list
    // with no room left gets an empty rectangle rather than a negative one.
    static Layout LayoutFor(int cx, int cy);

    CReportGrid* m_wndShopList;
    CReportGrid* m_wndPowerLinkList;
    CReportGrid* m_wndMenuList;
    int m_nMenuShopCode = 0; // the shop whose menu the menu list shows

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int CategoryArgument() const;
    // The shop list shows the shops the ribbon's find edit names.
    void ApplyFindText();
    void OnFindEntered();
    void FitMenuNumberColumn();
    void OnShopClicked(CReportRecord* pRecord, int nColumn);
    void OnShopDoubleClicked(CReportRecord* pRecord, int nColumn);
    void OnPowerLinkDoubleClicked(CReportRecord* pRecord, int nColumn);
    void OnMenuDoubleClicked(CReportRecord* pRecord, int nColumn);
    void EditMenu(const CRecordMenu& menu);
    // The item's picture in a window of the console (web addresses only).
    void OpenMenuPicture(const CRecordMenu& menu);
    void OnAddShop();
    void OnDeleteShop();
    void OnAddPowerLink();
    void OnDeletePowerLink();
    void OnAddMenu();
    void OnDeleteMenu();
    void OnShopCommand(int nId);
    int Message(const QString& text);
};
