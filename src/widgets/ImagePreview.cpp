/*
 * Picks a picture file, decodes it and draws it scaled to a box, with the proportions kept up to
 * truncation.
 */
#include "widgets/ImagePreview.h"

#include "widgets/FileDialog.h"

#include <QImageReader>
#include <QPainter>

QString ChooseImageFile(QWidget* owner)
{
    return ChooseOpenFile(owner,
                          {QStringLiteral("jpg (*.jpg)"), QStringLiteral("All Files(*.*) (*)")},
                          QStringLiteral("*.jpg"));
}

std::optional<QImage> LoadPreviewPicture(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, such as a photo's EXIF rotation, so width and
    // height are those of the upright picture.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The scale is held in single precision; the division is made in double
// precision and truncated.
QSize PreviewSize(QSize picture, int maxWidth, int maxHeight)
{
    const float width = float(picture.width());
    const float height = float(picture.height());
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    // A picture of 800 × 600 in a 200 × 200 box has scale 4 and becomes 200 × 150; one of 300 ×
    // 600 has scale 3 below and becomes 100 × 200.
    if (height < width) {
        const float scale = width / float(maxWidth);
        return QSize(maxWidth, int(double(height) / double(scale)));
    }
    if (picture.width() == picture.height()) // no rounding can make a square lose a pixel
        return QSize(maxHeight, maxHeight);
    const float scale = height / float(maxHeight);
    return QSize(int(double(width) / double(scale)), maxHeight);
}

void DrawPreview(QPainter& painter, const QImage& picture, int x, int y, int maxWidth,
                 int maxHeight)
{
    const QSize size = PreviewSize(picture.size(), maxWidth, maxHeight);
    // The smoothing hint is undone by restore(), so the caller's painter keeps its own.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(x, y), size), picture);
    painter.restore();
}
