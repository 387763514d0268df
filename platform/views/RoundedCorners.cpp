#include "platform/views/RoundedCorners.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <vector>

namespace rwa {

namespace {

// How many rounded shapes' outsides are kept made.
constexpr std::size_t kOutsideShapesKept = 32;

// What lies outside a rounded shape of `size` and `radius`, at `dpr` device pixels to
// the point, as coverage: each pixel's alpha is how much of it lies outside (the
// shape's edge antialiased). Made once for each shape: many rounded views share one
// (the avatars of a list's rows).
QImage outsideOf(const QSize& size, double radius, qreal dpr)
{
    struct Key {
        QSize size;
        double radius;
        qreal dpr;
        bool operator==(const Key& o) const { return size == o.size && radius == o.radius && dpr == o.dpr; }
    };
    static std::vector<std::pair<Key, QImage>> made;
    const Key key{size, radius, dpr};
    for (const auto& [k, image] : made)
        if (k == key) return image;
    if (made.size() >= kOutsideShapesKept) made.erase(made.begin());
    QImage outside((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    outside.setDevicePixelRatio(dpr);
    outside.fill(Qt::transparent);
    QPainter p(&outside);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const QRectF shape(QPointF(0, 0), QSizeF(size));
    path.addRect(shape.adjusted(-1, -1, 1, 1));
    path.addRoundedRect(shape, radius, radius);
    p.fillPath(path, Qt::black);
    p.end();
    made.emplace_back(key, std::move(outside));
    return made.back().second;
}

// Draws its widget (with the widget's children) into a picture at the painter's
// device pixels, takes out of the picture what lies outside the rounded shape (the
// pixels on the shape's edge lose the part of them that lies outside), and draws it at
// the effect's opacity. The picture is kept from draw to draw and the shape's outside
// made once: a list's round avatars are drawn again on every frame it moves.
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
        const QSize size = m_view->size();
        if (size.isEmpty()) return;
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize pixels = (QSizeF(size) * dpr).toSize();
        if (m_picture.size() != pixels) m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        // Drawn from within the effect, the widget draws itself and its children plainly.
        m_view->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const double r = std::min(m_radius, std::min(double(size.width()), double(size.height())) / 2.0);
        {
            QPainter cut(&m_picture);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            cut.drawImage(QPoint(0, 0), outsideOf(size, r, dpr));
        }
        painter->save();
        painter->setOpacity(painter->opacity() * alpha);
        painter->drawImage(QPoint(0, 0), m_picture);
        painter->restore();
    }

private:
    QWidget* m_view;
    double m_radius;
    QImage m_picture;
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
