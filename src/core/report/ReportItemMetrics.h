#pragma once

#include <QColor>

// How one cell is drawn; an invalid colour keeps the grid's own.
struct CReportItemMetrics
{
    QColor clrBackground;
    QColor clrForeground;
};
