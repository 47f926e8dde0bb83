#include "app/RibbonTab.h"

#include "app/RibbonGroup.h"

#include <QBoxLayout>

CRibbonTab::CRibbonTab(int nId, const QString& strCaption, QWidget* parent)
    : QWidget(parent), m_nId(nId), m_strCaption(strCaption), m_pLayout(new QHBoxLayout(this))
{
    setObjectName(QString::number(nId));
    setAttribute(Qt::WA_StyledBackground);
    m_pLayout->setContentsMargins(3, 2, 3, 2);
    m_pLayout->setSpacing(2);
    m_pLayout->addStretch(1);
    // A window narrower than the groups cuts them off at the right instead
    // of squeezing their fixed-width controls over each other.
    m_pLayout->setSizeConstraint(QLayout::SetMinimumSize);
}

CRibbonGroup* CRibbonTab::AddGroup(int nId, const QString& strCaption)
{
    auto* group = new CRibbonGroup(nId, strCaption, this);
    connect(group, &CRibbonGroup::commandTriggered, this, &CRibbonTab::commandTriggered);
    connect(group, &CRibbonGroup::editChanged, this, &CRibbonTab::editChanged);
    // Before the closing stretch, so groups pack to the left.
    m_pLayout->insertWidget(m_pLayout->count() - 1, group);
    return group;
}

QList<CRibbonGroup*> CRibbonTab::GetGroups() const
{
    return findChildren<CRibbonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}
