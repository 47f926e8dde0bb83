#pragma once

#include <QString>

// The text of a ribbon control, "description\ncaption": the caption is shown
// on the control, the description in its tooltip under the caption. An entry
// without "\n" is only a caption.
struct RibbonCommandText
{
    QString strCaption;
    QString strDescription;

    static RibbonCommandText Parse(const QString& strEntry);

    // Rich text with the caption as title when there is a description.
    QString ToolTip() const;
};
