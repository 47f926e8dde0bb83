/*
 * Builds the controls of a dialog or another widget from a list of specs whose places are given in
 * dialog units. BuildFromTemplate measures the host's font once, then makes, names, places and
 * tab-links each control in list order. That order matters: it sets the tab sequence and decides
 * which radio buttons share a group. Custom controls come from the caller's factory; the others
 * are created as children of the host, which deletes them.
 */
#include "common/DialogTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average letter width, rounded to the nearest pixel. The width of all 52 letters over 26
    // is twice the average, and adding 1 before halving rounds it: 390 pixels give 15, then (15 +
    // 1) / 2 = 8 for an average of 7.5.
    m_nAverageCharWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_nCharHeight = metrics.height();
}

int DialogUnits::X(int units) const
{
    // A horizontal unit is a quarter of the average letter width. Multiplying first keeps the
    // precision: 50 units at width 7 give 350 / 4 = 87, while 7 / 4 taken first would give 50.
    return units * m_nAverageCharWidth / 4;
}

int DialogUnits::Y(int units) const
{
    return units * m_nCharHeight / 8;
}

QRect DialogUnits::ToPixels(int x, int y, int w, int h) const
{
    return QRect(X(x), Y(y), X(w), Y(h));
}

QSize DialogUnits::ToPixels(int w, int h) const
{
    return QSize(X(w), Y(h));
}

namespace {

Qt::Alignment AlignmentOf(unsigned style)
{
    // Right alignment wins when a style has both bits; with neither, the text is on the left.
    if (style & StyleAlignRight)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (style & StyleAlignCenter)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* MakeControl(const ControlSpec& spec, QWidget* host, QButtonGroup*& radioGroup)
{
    switch (spec.kind) {
    case ControlKind::DefPushButton:
    case ControlKind::PushButton: {
        auto* button = new QPushButton(spec.text, host);
        // Without this, a push button in a dialog takes over Enter as soon as it has the focus, in
        // place of the template's default button.
        button->setAutoDefault(false);
        button->setDefault(spec.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::Edit: {
        if (spec.style & StyleMultiLine) {
            auto* edit = new QPlainTextEdit(spec.text, host);
            edit->setReadOnly(spec.style & StyleReadOnly);
            edit->setTabChangesFocus(!(spec.style & StyleWantReturn));
            return edit;
        }
        auto* edit = new QLineEdit(spec.text, host);
        edit->setAlignment(AlignmentOf(spec.style));
        edit->setReadOnly(spec.style & StyleReadOnly);
        if (spec.style & StylePassword)
            edit->setEchoMode(QLineEdit::Password);
        // An empty box passes too, and the number of digits is not limited.
        if (spec.style & StyleNumber)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(spec.text, host);
        // Only the horizontal half of AlignmentOf is used, since a label sits at the top unless
        // StyleVCenter asks for the middle.
        label->setAlignment((AlignmentOf(spec.style) & Qt::AlignHorizontal_Mask) |
                            ((spec.style & StyleVCenter) ? Qt::AlignVCenter : Qt::AlignTop));
        if (spec.style & StyleBorder)
            label->setFrameShape(QFrame::Box);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(spec.text, host);
    case ControlKind::CheckBox:
        return new QCheckBox(spec.text, host);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(spec.text, host);
        // A group starts at StyleGroup, or at the first radio button after another kind of
        // control, because BuildFromTemplate clears radioGroup there.
        if ((spec.style & StyleGroup) || !radioGroup) {
            radioGroup = new QButtonGroup(host);
        }
        radio->setAutoExclusive(false);
        radioGroup->addButton(radio);
        return radio;
    }
    case ControlKind::ComboBox:
        return new QComboBox(host);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(host);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::DatePicker: {
        auto* picker = new QDateTimeEdit(host);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return picker;
    }
    case ControlKind::Picture: {
        auto* frame = new QFrame(host);
        frame->setFrameShape((spec.style & StyleBorder) ? QFrame::Box : QFrame::NoFrame);
        return frame;
    }
    case ControlKind::Custom:
        break;
    }
    return nullptr;
}

} // namespace

void BuildFromTemplate(QWidget* host, const DialogTemplate& dialogTemplate,
                       const ControlFactory& factory)
{
    const DialogUnits units(host->font());
    QWidget* previous = nullptr;
    QButtonGroup* radioGroup = nullptr;
    for (const ControlSpec& spec : dialogTemplate.controls) {
        QWidget* control = spec.kind == ControlKind::Custom
                               ? (factory ? factory(spec, host) : nullptr)
                               : MakeControl(spec, host, radioGroup);
        // A plain widget takes the place of a custom control that was not made, so its id and its
        // rectangle still exist in the host.
        if (!control)
            control = new QWidget(host);
        if (spec.kind != ControlKind::RadioButton)
            radioGroup = nullptr;
        // The id becomes the object name, so a control can be found again with findChild, id 1001
        // as "1001".
        control->setObjectName(QString::number(spec.id));
        control->setGeometry(units.ToPixels(spec.x, spec.y, spec.w, spec.h));
        if (spec.style & StyleNoTabStop)
            control->setFocusPolicy(Qt::ClickFocus);
        // Controls that Tab does not reach stay out of the chain, and the next one that it does
        // reach is linked to the last that joined.
        if (control->focusPolicy() & Qt::TabFocus) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    // Radio groups are exclusive once built (auto-exclusivity would join
    // every radio button of the host into one group).
    for (QButtonGroup* group : host->findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        group->setExclusive(true);

    const QSize size = units.ToPixels(dialogTemplate.width, dialogTemplate.height);
    // A dialog is held at the template's size and takes its caption; another host only starts at
    // that size and can still be resized by its surroundings.
    if (qobject_cast<QDialog*>(host)) {
        host->setFixedSize(size);
        host->setWindowTitle(dialogTemplate.caption);
    } else {
        host->resize(size);
    }
}
