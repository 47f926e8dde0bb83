#include "widgets/EditorBackground.h"

#include <QLinearGradient>
#include <QPainter>

QColor EditorBackColor()
{
    return QColor(191, 219, 255);
}

const QImage& EditorBackgroundBitmap()
{
    static const QImage bitmap = [] {
        QImage image(1, 120, QImage::Format_RGB32);
        QLinearGradient gradient(0, 0, 0, image.height());
        gradient.setColorAt(0.0, Qt::white);
        gradient.setColorAt(0.5, EditorBackColor());
        gradient.setColorAt(1.0, Qt::white);
        QPainter painter(&image);
        painter.fillRect(image.rect(), gradient);
        return image;
    }();
    return bitmap;
}

void PaintEditorBackground(QPainter& painter, const QRect& area)
{
    // Stretched like a bitmap, row by row; no smoothing is needed for a
    // vertical gradient.
    painter.drawImage(area, EditorBackgroundBitmap());
}
