#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

// The login dialog's whole face: background, logo, heading and the two field
// labels placed to the left of the identifier and password edits.
QPixmap PaintLoginFace(QSize size, QRect idEdit, QRect passwordEdit);
