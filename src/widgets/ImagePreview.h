#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

// Choosing and previewing the picture of a record in its editor.

// The file-open dialog for pictures: "jpg (*.jpg)" first, then all files.
// Empty when the operator cancels.
QString ChooseImageFile(QWidget* owner);

// The picture in the file, or nothing when it cannot be read or decoded.
std::optional<QImage> LoadPreviewPicture(const QString& path);

// The size a picture is drawn at in a box: the wider side (the height when
// the sides are equal) becomes the box's, the other is divided by the same
// single-precision scale and truncated. Only the wider side is compared with
// its maximum, as the editors always did.
QSize PreviewSize(QSize picture, int maxWidth, int maxHeight);

// Draws the picture at (x, y) with PreviewSize.
void DrawPreview(QPainter& painter, const QImage& picture, int x, int y, int maxWidth,
                 int maxHeight);
