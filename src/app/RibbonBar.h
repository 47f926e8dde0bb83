#pragma once

#include <QWidget>

class CRibbonTab;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// The console's ribbon: a tab row (the main-menu button, the tabs, and
// right-aligned buttons) above the page of the chosen tab. Commands of every
// control are reported with the control's identifier.
class CRibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit CRibbonBar(QWidget* parent = nullptr);

    CRibbonTab* AddTab(int nId, const QString& strCaption);
    CRibbonTab* FindTab(int nId) const;
    int GetCurrentTabId() const;
    // Chooses a tab as the operator would; an unknown id changes nothing.
    void SelectTab(int nId);
    QTabBar* GetTabBar() const { return m_pTabBar; }

    // The main-menu button at the start of the tab row, opening pMenu.
    QToolButton* SetSystemButton(int nId, const QString& strCaption, const QIcon& icon,
                                 QMenu* pMenu);
    // A button at the right end of the tab row: a drop-down when pMenu is
    // given, otherwise a command.
    QToolButton* AddTabRowButton(int nId, const QString& strCaption, QMenu* pMenu = nullptr);

    template <class T> T* FindControl(int nId) const { return findChild<T*>(QString::number(nId)); }

Q_SIGNALS:
    void tabChanged(int nTabId);
    void commandTriggered(int nId);
    void editChanged(int nId);

private:
    void OnTabBarChanged(int nIndex);

    QWidget* m_pTabRow;
    QHBoxLayout* m_pTabRowLayout;
    QTabBar* m_pTabBar;
    QToolButton* m_pSystemButton = nullptr;
    QStackedWidget* m_pPages;
};
