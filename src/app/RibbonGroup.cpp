/*
 * Creates the controls of one ribbon group, places them and reports their use under their
 * identifiers. Each Add method parents its control to the control area, names it after its
 * identifier so that it can be looked up by name, and connects it to the group's signals.
 * Placement depends on call order: large buttons go straight into the horizontal row, while small
 * controls pass through SmallColumn, which fills the current column or opens the next.
 */
#include "app/RibbonGroup.h"

#include "app/RibbonCommandText.h"
#include "widgets/ComposingLineEdit.h"
#include "widgets/OnePress.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kSmallControlsPerColumn = 3;

} // namespace

CRibbonGroup::CRibbonGroup(int nId, const QString& strCaption, QWidget* parent)
    : QFrame(parent), m_nId(nId), m_pControlArea(new QWidget(this)),
      m_pControls(new QHBoxLayout(m_pControlArea)), m_pCaption(new QLabel(strCaption, this))
{
    if (nId > 0)
        setObjectName(QString::number(nId));
    setAccessibleName(strCaption);

    // Room for a large button: its icon and a caption of two lines.
    const int nLine = fontMetrics().lineSpacing();
    // With a line spacing of 15 this gives 32 + 30 + 12 = 74 pixels, the same for groups sharing
    // that font.
    m_pControlArea->setFixedHeight(32 + 2 * nLine + 12);
    m_pControls->setContentsMargins(0, 0, 0, 0);
    m_pControls->setSpacing(2);

    m_pCaption->setObjectName(QStringLiteral("ribbonGroupCaption"));
    m_pCaption->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 1);
    layout->setSpacing(1);
    layout->addWidget(m_pControlArea);
    layout->addWidget(m_pCaption);
}

QString CRibbonGroup::GetCaption() const
{
    return m_pCaption->text();
}

QVBoxLayout* CRibbonGroup::SmallColumn()
{
    // A chooser's row of label and box counts as one item. Four small controls added one after
    // another thus make a column of three and a column of one.
    if (!m_pSmallColumn || m_pSmallColumn->count() >= kSmallControlsPerColumn) {
        m_pSmallColumn = new QVBoxLayout;
        m_pSmallColumn->setSpacing(3);
        // Keeps a column of fewer than three controls at the top of the fixed-height area.
        m_pSmallColumn->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_pSmallColumn->setContentsMargins(2, 2, 2, 0);
        m_pControls->addLayout(m_pSmallColumn);
    }
    return m_pSmallColumn;
}

CRibbonButton* CRibbonGroup::AddButton(int nId, const QString& strEntry, ERibbonButtonStyle style,
                                       int nWidth, const QIcon& icon)
{
    const RibbonCommandText text = RibbonCommandText::Parse(strEntry);
    auto* button = new CRibbonButton(nId, text.strCaption, style, nWidth, icon, m_pControlArea);
    button->setToolTip(text.ToolTip());
    connect(button, &QToolButton::clicked, this, [this, nId] {
        Q_EMIT commandTriggered(nId);
        // Directly connected handlers run inside the emit, so this call comes after they have
        // returned.
        DropQueuedPresses();
    });
    if (style == ERibbonButtonStyle::IconAndCaptionBelow) {
        // Ends the open column, so a small control added after this button starts a new one to its
        // right instead of joining the column on its left.
        m_pSmallColumn = nullptr;
        m_pControls->addWidget(button);
    } else {
        SmallColumn()->addWidget(button);
    }
    return button;
}

QComboBox* CRibbonGroup::AddComboBox(int nId, const QString& strEntry, int nWidth)
{
    const RibbonCommandText text = RibbonCommandText::Parse(strEntry);
    auto* combo = new QComboBox(m_pControlArea);
    combo->setObjectName(QString::number(nId));
    combo->setAccessibleName(text.strCaption);
    combo->setToolTip(text.ToolTip());
    combo->setFixedWidth(nWidth);
    // Only the operator's choice is a command; the view filling the chooser
    // is not.
    connect(combo, &QComboBox::activated, this, [this, nId] {
        Q_EMIT commandTriggered(nId);
        DropQueuedPresses();
    });

    auto* label = new QLabel(text.strCaption, m_pControlArea);
    label->setBuddy(combo);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(label);
    row->addWidget(combo);
    SmallColumn()->addLayout(row);
    return combo;
}

QLineEdit* CRibbonGroup::AddEdit(int nId, const QString& strInitialText, int nWidth)
{
    // What is being composed counts: an as-you-type filter follows each key.
    auto* edit = new CComposingLineEdit(strInitialText, m_pControlArea);
    edit->setObjectName(QString::number(nId));
    edit->setFixedWidth(nWidth);
    connect(edit, &CComposingLineEdit::composedTextChanged, this,
            [this, nId] { Q_EMIT editChanged(nId); });
    connect(edit, &QLineEdit::returnPressed, this, [this, nId] {
        Q_EMIT commandTriggered(nId);
        DropQueuedPresses();
    });
    SmallColumn()->addWidget(edit);
    return edit;
}
