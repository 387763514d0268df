/*
 * Casts shadows in two ways: from a separate black layer placed behind a view, or from an effect
 * on the view itself. Both createShadow overloads go through backing, which makes the layer a
 * child of the view's parent and returns null when the view or its parent is missing.
 */
#include "foundation/ui/UIViewShadow.h"

#include "foundation/ui/UIViewPS.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <algorithm>

namespace rwa::shadow {

namespace {

// Black in the view's rounded shape (the shadow effect takes the layer's one
// graphics effect, so the layer draws its corners itself).
class ShadowLayer : public QWidget {
public:
    ShadowLayer(QWidget* parent, double radius) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The radius is held to half the shorter side: on a layer of 100 by 30, a radius of 20
        // becomes 15.
        const double r = std::min(m_radius, std::min(width(), height()) / 2.0);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    double m_radius;
};

QWidget* backing(QWidget* view, const QPointF& offset)
{
    if (!view || !view->parentWidget()) return nullptr;
    auto* layer = new ShadowLayer(view->parentWidget(), std::max(0.0, ps::cornerRadius(view)));
    layer->setObjectName(QStringLiteral("rwaShadowLayer"));
    layer->setGeometry(view->geometry());
    auto* effect = new QGraphicsDropShadowEffect(layer);
    effect->setBlurRadius(10);
    effect->setOffset(offset);
    effect->setColor(QColor(0, 0, 0, 128));
    layer->setGraphicsEffect(effect);
    layer->stackUnder(view);
    layer->show();
    // Raising the view last leaves the layer where it was, still below it.
    view->raise();
    return layer;
}

} // namespace

QWidget* createShadow(QWidget* view)
{
    return backing(view, QPointF(0, 10));
}

QWidget* createShadow(QWidget* view, const QVariant&)
{
    return backing(view, QPointF(0, 0));
}

void Shadow(QWidget* view)
{
    if (!view) return;
    auto* effect = new QGraphicsDropShadowEffect(view);
    effect->setOffset(-10, 2);
    effect->setBlurRadius(10);
    effect->setColor(QColor(0, 0, 0, 128));
    // The view takes ownership of the effect, and an effect installed earlier is deleted.
    view->setGraphicsEffect(effect);
}

void HideShadow(QWidget* view)
{
    if (!view) return;
    // The cast leaves an effect of another kind untouched; a shadow stays installed but no longer
    // shows.
    if (auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(view->graphicsEffect())) {
        effect->setColor(Qt::transparent);
        effect->setOffset(0, 0);
        effect->setBlurRadius(0);
    }
}

} // namespace rwa::shadow
