/*
 * Reads and changes widget geometry in doubles, and gives widgets rounded corners and a painted
 * border. Null is accepted throughout: getters return a default and setters do nothing. Radius,
 * border colour and border width are kept as dynamic properties on the widget itself. The border
 * is painted by a child overlay that reads those properties again at each paint, so the setters
 * and the painting share no other state.
 */
#include "foundation/ui/UIViewPS.h"

#include "platform/views/RoundedCorners.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace rwa::ps {

namespace {

int px(double v)
{
    return qRound(v);
}

// Draws a border over its parent's edges and follows the parent's size.
class BorderOverlay : public QWidget {
public:
    // The parent must not be null: it is dereferenced here, watched for events and covered edge to
    // edge.
    explicit BorderOverlay(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("rwaBorderOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
        show();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget()) {
            if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
            // A newly added child is stacked above its siblings, so the overlay raises itself
            // again to keep the border on top.
            if (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show) raise();
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QWidget* host = parentWidget();
        const double w = host->property("rwaBorderWidth").toDouble();
        if (w <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(host->property("rwaBorderColor").value<QColor>(), w);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double r = cornerRadius(host);
        // A pen is centred on its path, so the box is inset by half the width: a pen of 2 on a
        // widget 100 wide runs from 1 to 99 and inks 0 to 100, with nothing cut off.
        const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        if (r > 0) p.drawRoundedRect(box, r, r);
        else p.drawRect(box);
    }
};

} // namespace

double x(const QWidget* v)
{
    return v ? v->x() : 0;
}
double y(const QWidget* v)
{
    return v ? v->y() : 0;
}
double width(const QWidget* v)
{
    return v ? v->width() : 0;
}
double height(const QWidget* v)
{
    return v ? v->height() : 0;
}
double centerX(const QWidget* v)
{
    return v ? v->x() + v->width() / 2.0 : 0;
}
double centerY(const QWidget* v)
{
    return v ? v->y() + v->height() / 2.0 : 0;
}
QPointF origin(const QWidget* v)
{
    return v ? QPointF(v->pos()) : QPointF();
}
// For null this is an invalid QSizeF, -1 by -1, not 0 by 0.
QSizeF size(const QWidget* v)
{
    return v ? QSizeF(v->size()) : QSizeF();
}

void setX(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    // moveLeft shifts the whole rectangle; setLeft would hold the right edge and change the width.
    f.moveLeft(px(value));
    v->setGeometry(f);
}

void setY(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.moveTop(px(value));
    v->setGeometry(f);
}

void setWidth(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.setWidth(qMax(0, px(value)));
    v->setGeometry(f);
}

void setHeight(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.setHeight(qMax(0, px(value)));
    v->setGeometry(f);
}

void setCenterX(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    // Rounding can shift the centre by half a point: centre 50 with width 25 gives 37.5, so left
    // becomes 38 and centerX then reads 50.5.
    f.moveLeft(px(value - f.width() / 2.0));
    v->setGeometry(f);
}

void setCenterY(QWidget* v, double value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.moveTop(px(value - f.height() / 2.0));
    v->setGeometry(f);
}

void setOrigin(QWidget* v, const QPointF& value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.moveTopLeft(QPoint(px(value.x()), px(value.y())));
    v->setGeometry(f);
}

void setSize(QWidget* v, const QSizeF& value)
{
    if (!v) return;
    QRect f = v->geometry();
    f.setSize(QSize(qMax(0, px(value.width())), qMax(0, px(value.height()))));
    v->setGeometry(f);
}

void setLayerWithCr(QWidget* v, double radius)
{
    if (!v) return;
    v->setProperty("rwaClipsToBounds", true);
    v->setProperty("rwaCornerRadius", radius);
    roundCorners(v, radius);
}

double cornerRadius(const QWidget* v)
{
    return v ? v->property("rwaCornerRadius").toDouble() : 0;
}

void setBorderWithColor(QWidget* v, const QColor& color, double width)
{
    if (!v) return;
    v->setProperty("rwaBorderColor", color);
    v->setProperty("rwaBorderWidth", width);
    // Looking up the overlay by the name its constructor sets keeps one overlay per view;
    // searching direct children only avoids taking one that belongs to a nested view.
    auto* overlay = v->findChild<QWidget*>(QStringLiteral("rwaBorderOverlay"), Qt::FindDirectChildrenOnly);
    if (!overlay) overlay = new BorderOverlay(v);
    overlay->raise();
    overlay->update();
}

} // namespace rwa::ps
