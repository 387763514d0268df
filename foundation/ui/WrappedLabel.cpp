#include "foundation/ui/WrappedLabel.h"

#include "foundation/ui/NSStringRwa.h"

#include <QPainter>
#include <QTextLayout>

namespace rwa {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent)
{}

void WrappedLabel::paintEvent(QPaintEvent* e)
{
    if (!wordWrap()) {
        QLabel::paintEvent(e);
        return;
    }
    const QRectF area = contentsRect();
    QTextLayout layout;
    const qreal height = layOutWrapped(layout, text(), font(), area.width(), alignment() & Qt::AlignHorizontal_Mask);
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom) top += area.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace rwa
