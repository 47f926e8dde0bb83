#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// Dialog templates: every dialog and form of the console is laid out from a
// table of controls in dialog units, converted with the dialog font's
// metrics. Each control's object name is its numeric id.

enum class ControlKind
{
    DefPushButton,
    PushButton,
    Edit,
    Static,
    GroupBox,
    CheckBox,
    RadioButton,
    ComboBox, // drop-down list
    ProgressBar,
    DatePicker,
    Picture, // a framed area a dialog paints or fills itself
    Custom,  // made by the dialog's factory (grids, picture panes)
};

enum ControlStyle : unsigned
{
    StyleNone = 0,
    StylePassword = 1u << 0,
    StyleMultiLine = 1u << 1,
    StyleReadOnly = 1u << 2,
    StyleNumber = 1u << 3, // digits only
    StyleBorder = 1u << 4,
    StyleAlignRight = 1u << 5,
    StyleAlignCenter = 1u << 6,
    StyleNoTabStop = 1u << 7,
    StyleGroup = 1u << 8, // first radio button of a group
    StyleWantReturn = 1u << 9,
    StyleVCenter = 1u << 10, // a static text centred vertically in its box
};

struct ControlEntry
{
    int id;
    ControlKind kind;
    QString text;
    int x, y, w, h;
    unsigned style = StyleNone;
};

struct DialogTemplate
{
    int id;
    QString caption;
    int width, height;
    std::vector<ControlEntry> controls;
};

// Dialog units of a font: x · average character width / 4, y · height / 8,
// the height at most 7/6 of the font's pixel size.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(int x, int y, int w, int h) const;
    QSize ToPixels(int w, int h) const;

    int AverageCharWidth() const { return m_nAverageCharWidth; }
    int CharHeight() const { return m_nCharHeight; }

private:
    int m_nAverageCharWidth;
    int m_nCharHeight;
};

using ControlFactory = std::function<QWidget*(const ControlEntry& entry, QWidget* parent)>;

// Places the template's controls on `host` in template order, which is also
// the tab order, and gives the host the template's size (fixed for dialogs)
// and caption. Custom controls come from `factory`.
void BuildFromTemplate(QWidget* host, const DialogTemplate& dialogTemplate,
                       const ControlFactory& factory = {});

// The control with the given id, or null.
template <class T> T* DialogControl(const QWidget* host, int id)
{
    return host->findChild<T*>(QString::number(id));
}
