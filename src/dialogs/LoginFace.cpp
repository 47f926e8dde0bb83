/*
 * Paints the login dialog's whole background into one pixmap: gradient, logo, two headings and the
 * labels of the two edits. Sizes derive from the given height and edit rectangles, so the picture
 * follows the dialog's scale.
 */
#include "dialogs/LoginFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// save() and restore() keep the pens, brushes and antialiasing set here from reaching the caller's
// later drawing.
void PaintLogo(QPainter& p, QRectF box)
{
    // A delivery bowl with steam, in the console's blue.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawEllipse(box);
    // For a box of 100 by 100 at the origin, this spans 20 to 80 across and 35 to 80 down.
    const QRectF inner = box.adjusted(box.width() * 0.2, box.height() * 0.35, -box.width() * 0.2,
                                      -box.height() * 0.2);
    QPainterPath bowl;
    bowl.moveTo(inner.left(), inner.top());
    bowl.lineTo(inner.right(), inner.top());
    // Growing the rectangle upwards by its own height puts the ellipse's centre on the bowl's rim.
    // From angle 0, at the right, -180 runs clockwise through the bottom to the left, giving the
    // lower half.
    bowl.arcTo(inner.adjusted(0, -inner.height(), 0, 0), 0, -180);
    p.setBrush(Qt::white);
    p.drawPath(bowl);
    p.setPen(QPen(Qt::white, box.width() * 0.04, Qt::SolidLine, Qt::RoundCap));
    // Without this the steam curves would be filled as shapes.
    p.setBrush(Qt::NoBrush);
    // In the same box of 100, the wisps stand at x 37, 50 and 63 and rise from y 30 to 11.
    for (int i = -1; i <= 1; ++i) {
        const qreal x = box.center().x() + i * box.width() * 0.13;
        QPainterPath steam;
        steam.moveTo(x, inner.top() - box.height() * 0.05);
        steam.cubicTo(x - box.width() * 0.05, inner.top() - box.height() * 0.12,
                      x + box.width() * 0.05, inner.top() - box.height() * 0.16, x,
                      inner.top() - box.height() * 0.24);
        p.drawPath(steam);
    }
    p.restore();
}

} // namespace

QPixmap PaintLoginFace(QSize size, QRect idEdit, QRect passwordEdit)
{
    QPixmap face(size);
    QPainter p(&face);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient background(0, 0, 0, size.height());
    background.setColorAt(0.0, QColor(255, 255, 255));
    background.setColorAt(0.55, QColor(191, 219, 255));
    background.setColorAt(1.0, QColor(255, 255, 255));
    // A new pixmap's content is undefined, so the fill has to cover all of it first.
    p.fillRect(face.rect(), background);

    // Whole-number division: a height of 345 gives 34, and a logo 108.8 wide.
    const int unit = size.height() / 10;
    PaintLogo(p, QRectF(unit, unit, unit * 3.2, unit * 3.2));

    QFont heading = p.font();
    heading.setPixelSize(std::max(12, unit));
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(20, 60, 120));
    p.drawText(QRect(unit * 5, unit, size.width() - unit * 6, unit * 2),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brisvale 관리자"));
    QFont subheading = heading;
    subheading.setBold(false);
    // The floor keeps small dialogs readable: unit 34 gives 17 pixels, unit 15 gives 10 instead of
    // 7.
    subheading.setPixelSize(std::max(10, unit / 2));
    p.setFont(subheading);
    p.setPen(QColor(60, 90, 140));
    p.drawText(QRect(unit * 5, unit * 3, size.width() - unit * 6, unit),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tolvane · 배달 주문 서비스 운영 관리"));

    QFont label = p.font();
    // Multiplied before dividing, as 3 / 5 alone would be 0; an edit 28 high gives 16.
    label.setPixelSize(std::max(10, idEdit.height() * 3 / 5));
    label.setBold(true);
    p.setFont(label);
    p.setPen(QColor(40, 40, 40));
    const int gap = idEdit.height() / 2;
    for (const auto& [edit, text] : {std::pair{idEdit, QStringLiteral("아이디")},
                                     std::pair{passwordEdit, QStringLiteral("비밀번호")}}) {
        // As wide as the edit and ending half its height to the left: for an edit at 430, 160 wide
        // and 28 high, the box runs from 256 to 416.
        const QRect box(edit.left() - gap - edit.width(), edit.top(), edit.width(), edit.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }
    return face;
}
