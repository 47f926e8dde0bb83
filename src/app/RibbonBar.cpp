/*
 * Builds the ribbon's tab row and page stack and reports what the operator does in them as signals
 * carrying an identifier. The tab bar and the stack run in parallel: tab i belongs to page i, and
 * AddTab, the one place that fills both, keeps them in step. Choosing a tab, by mouse or through
 * SelectTab, ends in OnTabBarChanged, which flips the page and then emits tabChanged. Commands
 * from the pages are passed on by signal-to-signal connections, while plain buttons in the tab row
 * emit them directly.
 */
#include "app/RibbonBar.h"

#include "app/RibbonTab.h"
#include "widgets/OnePress.h"

#include <QBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

CRibbonBar::CRibbonBar(QWidget* parent)
    : QWidget(parent), m_pTabRow(new QWidget(this)), m_pTabRowLayout(new QHBoxLayout(m_pTabRow)),
      m_pTabBar(new QTabBar(m_pTabRow)), m_pPages(new QStackedWidget(this))
{
    setAccessibleName(QStringLiteral("리본 메뉴"));
    setAttribute(Qt::WA_StyledBackground);

    m_pTabRow->setObjectName(QStringLiteral("ribbonTabRow"));
    m_pTabRow->setAttribute(Qt::WA_StyledBackground);
    m_pTabRowLayout->setContentsMargins(4, 2, 4, 0);
    m_pTabRowLayout->setSpacing(4);

    m_pTabBar->setDrawBase(false);
    m_pTabBar->setExpanding(false);
    m_pTabBar->setFocusPolicy(Qt::NoFocus);
    m_pTabRowLayout->addWidget(m_pTabBar, 0, Qt::AlignBottom);
    m_pTabRowLayout->addStretch(1);

    m_pPages->setObjectName(QStringLiteral("ribbonPanel"));
    // The stack's size hint covers its largest page, so with a fixed vertical policy the ribbon
    // keeps its height when the tab changes.
    m_pPages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pTabRow);
    layout->addWidget(m_pPages);

    connect(m_pTabBar, &QTabBar::currentChanged, this, &CRibbonBar::OnTabBarChanged);
}

CRibbonTab* CRibbonBar::AddTab(int nId, const QString& strCaption)
{
    auto* tab = new CRibbonTab(nId, strCaption, m_pPages);
    connect(tab, &CRibbonTab::commandTriggered, this, &CRibbonBar::commandTriggered);
    connect(tab, &CRibbonTab::editChanged, this, &CRibbonBar::editChanged);
    m_pPages->addWidget(tab);
    // The first tab added becomes current and reports itself; tabs are added
    // before anyone listens, so only the operator's choices are reported.
    const int nIndex = m_pTabBar->addTab(strCaption);
    // For the first tab, addTab emits currentChanged before this line has stored the identifier,
    // so a listener connected earlier would receive 0.
    m_pTabBar->setTabData(nIndex, nId);
    return tab;
}

CRibbonTab* CRibbonBar::FindTab(int nId) const
{
    for (int i = 0; i < m_pPages->count(); ++i) {
        // The cast holds because AddTab puts nothing but CRibbonTab pages into the stack.
        auto* tab = static_cast<CRibbonTab*>(m_pPages->widget(i));
        if (tab->GetId() == nId)
            return tab;
    }
    return nullptr;
}

int CRibbonBar::GetCurrentTabId() const
{
    const int nIndex = m_pTabBar->currentIndex();
    return nIndex < 0 ? 0 : m_pTabBar->tabData(nIndex).toInt();
}

void CRibbonBar::SelectTab(int nId)
{
    for (int i = 0; i < m_pTabBar->count(); ++i) {
        if (m_pTabBar->tabData(i).toInt() == nId) {
            // The tab bar stays silent when this tab is already current, so tabChanged follows
            // only a real change.
            m_pTabBar->setCurrentIndex(i);
            return;
        }
    }
}

void CRibbonBar::OnTabBarChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    // Pages were added in the order of the tabs.
    m_pPages->setCurrentIndex(nIndex);
    Q_EMIT tabChanged(m_pTabBar->tabData(nIndex).toInt());
}

QToolButton* CRibbonBar::SetSystemButton(int nId, const QString& strCaption, const QIcon& icon,
                                         QMenu* pMenu)
{
    if (!m_pSystemButton) {
        m_pSystemButton = new QToolButton(m_pTabRow);
        m_pSystemButton->setAutoRaise(true);
        m_pSystemButton->setFocusPolicy(Qt::NoFocus);
        m_pSystemButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_pSystemButton->setPopupMode(QToolButton::InstantPopup);
        m_pSystemButton->setIconSize(QSize(32, 32));
        // The picture is the button; no drop-down arrow beside it.
        m_pSystemButton->setStyleSheet(
            QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        // Index 0 puts the button before the tab bar. Later calls reuse it and only replace its
        // identifier, texts, icon and menu.
        m_pTabRowLayout->insertWidget(0, m_pSystemButton);
    }
    m_pSystemButton->setObjectName(QString::number(nId));
    m_pSystemButton->setText(strCaption);
    m_pSystemButton->setToolTip(strCaption);
    m_pSystemButton->setIcon(icon);
    // The button does not take ownership of the menu; that stays with the caller.
    m_pSystemButton->setMenu(pMenu);
    return m_pSystemButton;
}

QToolButton* CRibbonBar::AddTabRowButton(int nId, const QString& strCaption, QMenu* pMenu)
{
    auto* button = new QToolButton(m_pTabRow);
    button->setObjectName(QString::number(nId));
    button->setText(strCaption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (pMenu) {
        button->setMenu(pMenu);
        button->setPopupMode(QToolButton::InstantPopup);
    } else {
        connect(button, &QToolButton::clicked, this, [this, nId] {
            Q_EMIT commandTriggered(nId);
            DropQueuedPresses();
        });
    }
    // Lands after the stretch added in the constructor, so these buttons line up at the right in
    // call order.
    m_pTabRowLayout->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}
