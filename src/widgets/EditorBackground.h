#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// The background of the editors and the address search: a 1 × 120 vertical
// gradient from white to RGB(191, 219, 255) and back, stretched over the
// client area. Static texts and radio buttons are drawn over it
// transparently; EditorBackColor is the solid colour of everything else.

QColor EditorBackColor();

// The 1 × 120 gradient bitmap.
const QImage& EditorBackgroundBitmap();

// Stretches the bitmap over `area`.
void PaintEditorBackground(QPainter& painter, const QRect& area);
