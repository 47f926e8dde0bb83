/*
 * Splits a control's entry into caption and description and joins them again as a tooltip.
 */
#include "app/RibbonCommandText.h"

RibbonCommandText RibbonCommandText::Parse(const QString& strEntry)
{
    const int nBreak = strEntry.indexOf(QLatin1Char('\n'));
    if (nBreak < 0)
        return {strEntry, QString()};
    // Only the first break splits; later ones stay in the caption.
    return {strEntry.mid(nBreak + 1), strEntry.left(nBreak)};
}

QString RibbonCommandText::ToolTip() const
{
    if (strDescription.isEmpty())
        return strCaption;
    return QStringLiteral("<b>%1</b><br>%2")
        .arg(strCaption.toHtmlEscaped(), strDescription.toHtmlEscaped());
}
