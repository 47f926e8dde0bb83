/*
 * Paints a ribbon button whose large form may show its caption on two lines. The constructor fixes
 * width, icon size and caption position from the style. Each paint then asks DisplayText for the
 * line break, so a changed text or font is taken up without any cached state.
 */
#include "app/RibbonButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <climits>

CRibbonButton::CRibbonButton(int nId, const QString& strCaption, ERibbonButtonStyle style,
                             int nWidth, const QIcon& icon, QWidget* parent)
    : QToolButton(parent), m_nId(nId), m_style(style)
{
    setObjectName(QString::number(nId));
    setText(strCaption);
    setIcon(icon);
    setAutoRaise(true);
    // Ribbon commands leave the keyboard focus where the operator works.
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(nWidth);
    if (style == ERibbonButtonStyle::IconAndCaptionBelow) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(32, 32));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(16, 16));
    }
}

QString CRibbonButton::DisplayText() const
{
    const QString strCaption = text();
    if (m_style != ERibbonButtonStyle::IconAndCaptionBelow)
        return strCaption;
    const QFontMetrics metrics(font());
    const int nRoom = width() - 6;
    if (metrics.horizontalAdvance(strCaption) <= nRoom)
        return strCaption;
    // Break at the blank that leaves the wider of the two lines narrowest.
    QString strBest = strCaption;
    // With every character 10 pixels wide and room for 74, "aaa bb cccc" needs 110. Breaking at
    // the first blank gives 30 and 70, at the second 60 and 40, so the second wins with 60. On a
    // tie the earlier blank stays; a caption without blanks comes back whole.
    int nBestWidth = INT_MAX;
    for (int i = strCaption.indexOf(QLatin1Char(' ')); i >= 0;
         i = strCaption.indexOf(QLatin1Char(' '), i + 1)) {
        const QString strFirst = strCaption.left(i);
        const QString strSecond = strCaption.mid(i + 1);
        const int nWidth =
            qMax(metrics.horizontalAdvance(strFirst), metrics.horizontalAdvance(strSecond));
        if (nWidth < nBestWidth) {
            nBestWidth = nWidth;
            strBest = strFirst + QLatin1Char('\n') + strSecond;
        }
    }
    return strBest;
}

void CRibbonButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = DisplayText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
