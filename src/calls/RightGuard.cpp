#include "calls/RightGuard.h"

#include "db/DatabaseSession.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>
#include <QWidget>

const char* const kNoRightCoverName = "noRightCover";

namespace {

// The right a control takes, its own tooltip, and whether the guard disabled it.
const char* const kRightProperty = "tolvaneRight";
const char* const kToolTipProperty = "tolvaneOwnToolTip";
const char* const kDisabledProperty = "tolvaneRightDisabled";

void Apply(QWidget* control)
{
    const QVariant mark = control->property(kRightProperty);
    if (!mark.isValid())
        return;
    const auto right = OperatorRight(mark.toInt());
    const bool disabledByGuard = control->property(kDisabledProperty).toBool();
    if (!OperatorHasRight(right)) {
        if (!disabledByGuard) {
            control->setProperty(kToolTipProperty, control->toolTip());
            control->setProperty(kDisabledProperty, true);
        }
        control->setEnabled(false);
        control->setToolTip(NoRightText(right));
    } else if (disabledByGuard) {
        control->setProperty(kDisabledProperty, false);
        control->setToolTip(control->property(kToolTipProperty).toString());
        control->setEnabled(true);
    }
}

// The notice over what the operator may not read; it keeps the size of the
// widget it covers.
class CNoRightCover : public QLabel
{
public:
    CNoRightCover(QWidget* target, const QString& text) : QLabel(text, target)
    {
        setObjectName(QLatin1String(kNoRightCoverName));
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setAutoFillBackground(true);
        setGeometry(target->rect());
        target->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

bool OperatorHasRight(OperatorRight right)
{
    return ApplicationSession().HasRight(right);
}

void RequireRight(QWidget* control, OperatorRight right)
{
    if (!control)
        return;
    control->setProperty(kRightProperty, int(right));
    Apply(control);
}

void ApplyRightsWithin(QWidget* root)
{
    if (!root)
        return;
    Apply(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        Apply(child);
}

bool CoverUnlessRight(QWidget* target, OperatorRight right)
{
    if (!target)
        return false;
    auto* cover =
        target->findChild<QLabel*>(QLatin1String(kNoRightCoverName), Qt::FindDirectChildrenOnly);
    if (OperatorHasRight(right)) {
        delete cover;
        return true;
    }
    if (cover)
        cover->setText(NoRightText(right));
    else
        new CNoRightCover(target, NoRightText(right));
    return false;
}
