#include "foundation/ui/UIViewShadow.h"

#include "foundation/ui/UIViewPS.h"

#include <QGraphicsDropShadowEffect>

namespace rwa::shadow {

namespace {

QWidget* backing(QWidget* view, const QPointF& offset)
{
    if (!view || !view->parentWidget()) return nullptr;
    auto* layer = new QWidget(view->parentWidget());
    layer->setObjectName(QStringLiteral("rwaShadowLayer"));
    layer->setGeometry(view->geometry());
    layer->setAutoFillBackground(true);
    QPalette pal = layer->palette();
    pal.setColor(QPalette::Window, Qt::black);
    layer->setPalette(pal);
    const double r = ps::cornerRadius(view);
    if (r > 0) ps::setLayerWithCr(layer, r);
    auto* effect = new QGraphicsDropShadowEffect(layer);
    effect->setBlurRadius(10);
    effect->setOffset(offset);
    effect->setColor(QColor(0, 0, 0, 128));
    layer->setGraphicsEffect(effect);
    layer->stackUnder(view);
    layer->show();
    view->raise();
    return layer;
}

} // namespace

QWidget* createShadow(QWidget* view) { return backing(view, QPointF(0, 10)); }

QWidget* createShadow(QWidget* view, const QVariant&) { return backing(view, QPointF(0, 0)); }

void Shadow(QWidget* view)
{
    if (!view) return;
    auto* effect = new QGraphicsDropShadowEffect(view);
    effect->setOffset(-10, 2);
    effect->setBlurRadius(10);
    effect->setColor(QColor(0, 0, 0, 128));
    view->setGraphicsEffect(effect);
}

void HideShadow(QWidget* view)
{
    if (!view) return;
    if (auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(view->graphicsEffect())) {
        effect->setColor(Qt::transparent);
        effect->setOffset(0, 0);
        effect->setBlurRadius(0);
    }
}

} // namespace rwa::shadow
