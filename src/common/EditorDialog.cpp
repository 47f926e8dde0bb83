/*
 * A dialog that paints its own background and lets Enter move the focus to the next control. It
 * filters the events of the descendants that exist when it is constructed; a control added later
 * needs the filter installed separately.
 */
#include "common/EditorDialog.h"

#include "common/EditorBackground.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

CEditorDialog::CEditorDialog(const DialogTemplate& dialogTemplate, QWidget* parent,
                             const ControlFactory& factory)
    : CDialogBase(dialogTemplate, parent, factory)
{
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void CEditorDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    PaintEditorBackground(painter, rect());
}

bool CEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The window test leaves out children in a window of their own, such as a combo box's
        // popup list. Enter with Shift or Ctrl passes through as well.
        if (enter && key->modifiers() == Qt::NoModifier && widget && widget->window() == this &&
            !m_enterKeepers.contains(widget)) {
            focusNextChild();
            return true;
        }
    }
    return CDialogBase::eventFilter(watched, event);
}
