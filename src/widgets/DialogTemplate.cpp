#include "widgets/DialogTemplate.h"

#include "widgets/DatePicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFontInfo>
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
#include <algorithm>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_nAverageCharWidth = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    // The Korean fonts made for the desktop (Noto Sans CJK) keep a line box
    // far taller than their letters, which would make every dialog a fifth
    // taller than the screens it was laid out for: the height counts at most
    // 7/6 of the font's size, as the fonts the templates were drawn with do.
    const int pixelSize = QFontInfo(font).pixelSize();
    m_nCharHeight = std::min(metrics.height(), (pixelSize * 7 + 3) / 6);
}

int DialogUnits::X(int units) const
{
    return units * m_nAverageCharWidth / 4;
}

int DialogUnits::Y(int units) const
{
    return units * m_nCharHeight / 8;
}

QRect DialogUnits::ToPixels(int x, int y, int w, int h) const
{
    // Position and size are truncated separately, so edges that meet in units can differ by a
    // pixel: at a character width of 7, X(2) + X(1) is 3 + 1 = 4, while X(3) is 5.
    return QRect(X(x), Y(y), X(w), Y(h));
}

QSize DialogUnits::ToPixels(int w, int h) const
{
    return QSize(X(w), Y(h));
}

namespace {

// The height of a one-line edit, in dialog units.
constexpr int kEditHeight = 14;

Qt::Alignment AlignmentOf(unsigned style)
{
    // Right alignment wins when both alignment bits are set.
    if (style & StyleAlignRight)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (style & StyleAlignCenter)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QWidget* MakeControl(const ControlEntry& entry, QWidget* host, QButtonGroup*& radioGroup)
{
    switch (entry.kind) {
    case ControlKind::DefPushButton:
    case ControlKind::PushButton: {
        auto* button = new QPushButton(entry.text, host);
        // As on the desktop: Enter on a focused button presses that button;
        // elsewhere it presses the dialog's default button.
        button->setAutoDefault(true);
        button->setDefault(entry.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::Edit: {
        if (entry.style & StyleMultiLine) {
            auto* edit = new QPlainTextEdit(entry.text, host);
            edit->setReadOnly(entry.style & StyleReadOnly);
            edit->setTabChangesFocus(!(entry.style & StyleWantReturn));
            return edit;
        }
        auto* edit = new QLineEdit(entry.text, host);
        edit->setAlignment(AlignmentOf(entry.style));
        edit->setReadOnly(entry.style & StyleReadOnly);
        if (entry.style & StylePassword)
            edit->setEchoMode(QLineEdit::Password);
        if (entry.style & StyleNumber)
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(entry.text, host);
        label->setAlignment((AlignmentOf(entry.style) & Qt::AlignHorizontal_Mask) |
                            ((entry.style & StyleVCenter) ? Qt::AlignVCenter : Qt::AlignTop));
        if (entry.style & StyleBorder)
            label->setFrameShape(QFrame::Box);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(entry.text, host);
    case ControlKind::CheckBox:
        return new QCheckBox(entry.text, host);
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(entry.text, host);
        if ((entry.style & StyleGroup) || !radioGroup) {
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
    case ControlKind::DatePicker:
        return new CDatePicker(host);
    case ControlKind::Picture: {
        auto* frame = new QFrame(host);
        frame->setFrameShape((entry.style & StyleBorder) ? QFrame::Box : QFrame::NoFrame);
        return frame;
    }
    case ControlKind::Custom:
        break;
    }
    return nullptr;
}

// A drop-down list's template height includes its open list; closed, it is
// as tall as an edit.
int ShownHeight(const ControlEntry& entry)
{
    // A combo of height 100 is shown 14 units high; one of height 12 stays at 12.
    return entry.kind == ControlKind::ComboBox ? std::min(entry.h, kEditHeight) : entry.h;
}

bool TakesInput(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::DatePicker;
}

// The text that names an input control, as the operator reads the form: the
// nearest static text (or, failing one, button) on its line to its left,
// else the nearest one above it. Null when there is none.
const ControlEntry* LabelOf(const ControlEntry& input, const std::vector<ControlEntry>& controls)
{
    const ControlEntry* best = nullptr;
    int bestDistance = 0;
    bool bestIsStatic = false;
    for (const ControlEntry& candidate : controls) {
        const bool isStatic = candidate.kind == ControlKind::Static;
        const bool isButton = candidate.kind == ControlKind::PushButton ||
                              candidate.kind == ControlKind::DefPushButton;
        // A mark between two fields ("~") names nothing.
        if ((!isStatic && !isButton) || std::none_of(candidate.text.begin(), candidate.text.end(),
                                                     [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        // Being on the same line means that the vertical extents overlap, so a label set a few
        // units lower than its field still counts.
        const bool sameLine =
            candidate.y < input.y + ShownHeight(input) && input.y < candidate.y + candidate.h;
        // Two units of overlap are tolerated here and in the test for above, which also needs the
        // horizontal extents to overlap.
        const bool leftOf = candidate.x + candidate.w <= input.x + 2;
        const bool above = candidate.y + candidate.h <= input.y + 2 &&
                           candidate.x < input.x + input.w && input.x < candidate.x + candidate.w;
        // The 1000 added for texts above ranks them behind those on the line: a label ending 5
        // units left of the field scores 5, one ending 2 units above it scores 1002. That ranking
        // holds only within one kind, as a static text above still beats a button on the line. On
        // equal distance the earlier entry stays.
        int distance = 0;
        if (sameLine && leftOf)
            distance = input.x - (candidate.x + candidate.w);
        else if (above)
            distance = 1000 + input.y - (candidate.y + candidate.h);
        else
            continue;
        // A static text names a field before a button does.
        if (!best || (isStatic && !bestIsStatic) ||
            (isStatic == bestIsStatic && distance < bestDistance)) {
            best = &candidate;
            bestDistance = distance;
            bestIsStatic = isStatic;
        }
    }
    return best;
}

} // namespace

void BuildFromTemplate(QWidget* host, const DialogTemplate& dialogTemplate,
                       const ControlFactory& factory)
{
    const DialogUnits units(host->font());
    QWidget* previous = nullptr;
    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> made;
    made.reserve(dialogTemplate.controls.size());
    for (const ControlEntry& entry : dialogTemplate.controls) {
        QWidget* control = entry.kind == ControlKind::Custom
                               ? (factory ? factory(entry, host) : nullptr)
                               : MakeControl(entry, host, radioGroup);
        // A custom entry without a factory, or one the factory declines, gets a plain widget, so
        // its id can still be found and the list of made widgets keeps the table's indexes.
        if (!control)
            control = new QWidget(host);
        if (entry.kind != ControlKind::RadioButton)
            radioGroup = nullptr;
        control->setObjectName(QString::number(entry.id));
        made.push_back(control);
        control->setGeometry(units.ToPixels(entry.x, entry.y, entry.w, ShownHeight(entry)));
        if (entry.style & StyleNoTabStop)
            control->setFocusPolicy(Qt::ClickFocus);
        // Tab order is chained only through controls that Tab can reach; labels and StyleNoTabStop
        // entries are skipped, and the next reachable control links to the last one before them.
        if (control->focusPolicy() & Qt::TabFocus) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    // Every field is named by the text beside it, for screen readers and for
    // whoever looks it up by what the operator reads; a static text is its
    // buddy besides.
    const std::vector<ControlEntry>& controls = dialogTemplate.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!TakesInput(controls[i].kind))
            continue;
        const ControlEntry* label = LabelOf(controls[i], controls);
        if (!label)
            continue;
        QWidget* input = made[i];
        // A name the widget already has is kept; otherwise the label's text is used without its
        // mnemonic marks, so "&Name" becomes "Name".
        if (input->accessibleName().isEmpty())
            input->setAccessibleName(QString(label->text).remove(QLatin1Char('&')));
        // The label points into the table, so its offset from the start is also its widget's
        // index. A button yields null here and gets no buddy. When two fields share one label,
        // both take its name, but the later field ends up as the buddy.
        auto* labelWidget = qobject_cast<QLabel*>(made[size_t(label - controls.data())]);
        if (labelWidget)
            labelWidget->setBuddy(input);
    }
    // Radio groups are exclusive once built (auto-exclusivity would join
    // every radio button of the host into one group).
    for (QButtonGroup* group : host->findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        group->setExclusive(true);

    const QSize size = units.ToPixels(dialogTemplate.width, dialogTemplate.height);
    // Only a dialog gets a fixed size and the caption; any other host is given a starting size
    // that its parent or layout may change.
    if (qobject_cast<QDialog*>(host)) {
        host->setFixedSize(size);
        host->setWindowTitle(dialogTemplate.caption);
    } else {
        host->resize(size);
    }
}
