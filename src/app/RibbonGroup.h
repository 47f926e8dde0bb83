#pragma once

#include "app/RibbonButton.h"

#include <QFrame>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// A captioned group of controls on a ribbon tab. Large buttons stand side by
// side; small controls (choosers, the edit, small buttons) are stacked up to
// three to a column. Texts are ribbon entries (see RibbonCommandText).
class CRibbonGroup : public QFrame
{
    Q_OBJECT
public:
    // nId 0 for a group whose caption is not a string entry.
    CRibbonGroup(int nId, const QString& strCaption, QWidget* parent = nullptr);

    int GetId() const { return m_nId; }
    QString GetCaption() const;

    CRibbonButton* AddButton(int nId, const QString& strEntry, ERibbonButtonStyle style, int nWidth,
                             const QIcon& icon);
    // A chooser with its caption before it; nWidth is that of the chooser.
    QComboBox* AddComboBox(int nId, const QString& strEntry, int nWidth);
    QLineEdit* AddEdit(int nId, const QString& strInitialText, int nWidth);

Q_SIGNALS:
    // A button click, a choice in a chooser (also of the item already
    // chosen) or Enter in an edit.
    void commandTriggered(int nId);
    // An edit's text changed, by the operator or by the program.
    void editChanged(int nId);

private:
    // The column for the next small control.
    QVBoxLayout* SmallColumn();

    const int m_nId;
    QWidget* m_pControlArea;
    QHBoxLayout* m_pControls;
    QVBoxLayout* m_pSmallColumn = nullptr;
    QLabel* m_pCaption;
};
