#include "platform/views/RoundedCorners.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace rwa {

namespace {

// Draws its widget (with the widget's children) into a picture at the painter's
// device pixels, cuts the picture to the rounded shape with an antialiased edge,
// and draws it at the effect's opacity.
class RoundedCornersEffect : public QGraphicsOpacityEffect {
public:
    RoundedCornersEffect(QWidget* view, double radius) : QGraphicsOpacityEffect(view), m_view(view), m_radius(radius)
    {
        setObjectName(QStringLiteral("rwaRoundedCorners"));
        setOpacity(1.0); // an opacity effect starts at 0.7
    }
    double radius() const { return m_radius; }
    void setRadius(double radius)
    {
        if (radius == m_radius) return;
        m_radius = radius;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        const double alpha = opacity();
        if (alpha <= 0) return;
        if (m_radius <= 0 || !m_view) {
            painter->save();
            painter->setOpacity(painter->opacity() * alpha);
            drawSource(painter);
            painter->restore();
            return;
        }
        QPoint offset;
        QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (picture.isNull()) return;
        const QRectF shape(QPointF(0, 0), QSizeF(m_view->size()));
        const double r = std::min(m_radius, std::min(shape.width(), shape.height()) / 2.0);
        {
            // What lies outside the shape is taken out of the picture; the pixels on the
            // shape's edge lose the part of them that lies outside.
            QPainter cut(&picture);
            cut.setRenderHint(QPainter::Antialiasing, true);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            const QRectF local = shape.translated(-offset);
            outside.addRect(local.adjusted(-1, -1, 1, 1));
            outside.addRoundedRect(local, r, r);
            cut.fillPath(outside, Qt::black);
        }
        painter->save();
        painter->setOpacity(painter->opacity() * alpha);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    QWidget* m_view;
    double m_radius;
};

RoundedCornersEffect* effectOf(const QWidget* view)
{
    return view ? dynamic_cast<RoundedCornersEffect*>(view->graphicsEffect()) : nullptr;
}

} // namespace

void roundCorners(QWidget* view, double radius)
{
    if (!view) return;
    radius = std::max(0.0, radius);
    if (RoundedCornersEffect* e = effectOf(view)) {
        if (radius <= 0 && e->opacity() >= 1) view->setGraphicsEffect(nullptr);
        else e->setRadius(radius);
        return;
    }
    if (radius <= 0) return;
    auto* e = new RoundedCornersEffect(view, radius);
    // A fade under way keeps its opacity.
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())) e->setOpacity(fade->opacity());
    view->setGraphicsEffect(e); // the view owns it (and frees an effect it had)
}

} // namespace rwa
