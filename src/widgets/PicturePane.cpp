#include "widgets/PicturePane.h"

#include <QPainter>

CPicturePane::CPicturePane(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    connect(&m_loader, &CPictureLoader::Changed, this, qOverload<>(&QWidget::update));
    connect(&m_loader, &CPictureLoader::Finished, this, &CPicturePane::Finished);
}

void CPicturePane::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QImage& picture = m_loader.GetPicture();
    if (!picture.isNull()) {
        const QSize size = picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
        return;
    }
    const QString text = m_loader.GetText();
    if (!text.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                         text);
    }
}
