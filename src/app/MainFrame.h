#pragma once

#include "widgets/CommandIds.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <memory>

class CFormViewBase;
class CRibbonBar;
class CViewShop;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The console's main window: the ribbon, the status bar and one work view per
// ribbon tab. The frame fills the ribbon's choosers and hands what its search
// inputs hold to the views (CFormViewBase::SetRibbonInputs); the ribbon's
// commands reach the shown view's OnCommand.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    enum
    {
        ID_STATUS_BAR = 59393,
        ID_INDICATOR_ZURRIVO = 8000,
        ID_MAIN_MENU_BUTTON = 135,
        ID_OPTIONS_BUTTON = 311,
    };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Shows the view of tab nTab, creating it and running its initial update
    // the first time; later visits only show it again. The ribbon follows to
    // the tab. An id without a view changes nothing.
    void SwitchView(int nTab);

    // Applies a theme (ID_THEME_BLUE, _BLACK, _SILVER, _AQUA); any other id
    // leaves the plain look.
    void SetRibbonTheme(int nTheme);

    // The view of a tab, or null while its tab has not been chosen.
    CFormViewBase* FindView(int nTab) const;
    // The shop view, made with the frame.
    CViewShop* GetShopView() const;

    // Disables the ribbon's commands the operator lacks the right of (with
    // the right in their tooltips) and covers the views the operator may not
    // read; again after the rights may have changed (a new login).
    void ApplyOperatorRights();

    int m_nRibbonStyle = ID_THEME_BLUE;
    CRibbonBar* m_pRibbonBar = nullptr;
    QComboBox* m_pComboCategory = nullptr; // shop tab, command 107
    QComboBox* m_pComboAdKind = nullptr;   // event tab, command 122
    QLineEdit* m_pEditShop = nullptr;      // shop tab, 1036
    QLineEdit* m_pEditCustomer = nullptr;  // customer tab, 1035
    int m_nCurrentTab = ID_TAB_SHOP;
    CFormViewBase* m_pCurrentView = nullptr;

protected:
    // Makes the view of a tab, not yet initialised; null for an id without
    // view.
    virtual std::unique_ptr<CFormViewBase> CreateView(int nTab);

private:
    void CreateStatusBar();
    void CreateRibbonBar();
    void CreateRibbonTabs();
    // The category chooser from the console's table, the advertisement-kind
    // chooser from the fixed kinds; "전체" first in both, and chosen.
    void FillRibbonChoosers();
    // Gives every view what the ribbon's inputs hold now.
    void HandRibbonInputs();
    CFormViewBase* AddView(int nTab, std::unique_ptr<CFormViewBase> view);

    void OnRibbonTabChanged(int nTab);
    void OnRibbonCommand(int nId);
    void OnRibbonEditChanged(int nId);
    // Ctrl+F: the search edit of the tab shown, ready for a new word.
    void OnFind();
    void OnAppAbout();
    void OnChangePassword();
    void OnAccessLog();

    QStackedWidget* m_pViewStack;
    QLabel* m_pReadProgress = nullptr;
    QHash<int, CFormViewBase*> m_mapViews;
    QActionGroup* m_pThemeActions = nullptr;
    // 설정 → 접속 기록, enabled for the `audit` right.
    QAction* m_pAccessLogAction = nullptr;
    // The customer tab's saves: its lists are customers' personal data.
    QList<QWidget*> m_customerExportButtons;
};
