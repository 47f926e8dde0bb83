#pragma once

#include <QWidget>

class CRibbonGroup;
class QHBoxLayout;

// The page of one ribbon tab: its groups from left to right.
class CRibbonTab : public QWidget
{
    Q_OBJECT
public:
    CRibbonTab(int nId, const QString& strCaption, QWidget* parent = nullptr);

    int GetId() const { return m_nId; }
    QString GetCaption() const { return m_strCaption; }

    // nId 0 for a group whose caption is not a string entry.
    CRibbonGroup* AddGroup(int nId, const QString& strCaption);
    QList<CRibbonGroup*> GetGroups() const;

Q_SIGNALS:
    void commandTriggered(int nId);
    void editChanged(int nId);

private:
    const int m_nId;
    const QString m_strCaption;
    QHBoxLayout* m_pLayout;
};
