#include "platform/views/LayerTransition.h"

#include <QPainter>

namespace rwa {

namespace {
const char* const kRunningProperty = "rwaLayerTransition";
}

LayerTransition::LayerTransition(QWidget* view, Type type, Subtype subtype)
    : QWidget(view), m_view(view), m_type(type), m_subtype(subtype)
{
    setObjectName(QStringLiteral("layerTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

LayerTransition* LayerTransition::running(QWidget* view)
{
    if (!view) return nullptr;
    return qobject_cast<LayerTransition*>(view->property(kRunningProperty).value<QObject*>());
}

LayerTransition* LayerTransition::add(QWidget* view, Type type, Subtype subtype, qint64 durationMs, AnimationCurve curve)
{
    if (!view) return nullptr;
    if (LayerTransition* old = running(view)) old->finish();
    auto* t = new LayerTransition(view, type, subtype);
    t->m_old = view->grab(); // the content as it is before the change
    t->setGeometry(view->rect());
    t->show();
    t->raise();
    view->setProperty(kRunningProperty, QVariant::fromValue<QObject*>(t));
    QPointer<LayerTransition> self(t);
    t->m_animation = Animation::start(t, durationMs, curve, [self](double p) { if (self) self->stepTo(p); },
                                      [self](bool) { if (self) self->finish(); });
    return t;
}

void LayerTransition::stepTo(double progress)
{
    if (m_new.isNull() && m_view) {
        // The content has changed by now: take its picture without this overlay.
        hide();
        m_new = m_view->grab();
        show();
        raise();
    }
    m_progress = progress;
    update();
}

void LayerTransition::finish()
{
    if (m_done) return;
    m_done = true;
    m_progress = 1.0;
    if (m_animation) m_animation->stop();
    if (m_view && running(m_view) == this) m_view->setProperty(kRunningProperty, QVariant());
    hide();
    emit finished();
    deleteLater();
}

QPointF LayerTransition::direction() const
{
    switch (m_subtype) {
    case Subtype::FromRight: return {1, 0};
    case Subtype::FromLeft: return {-1, 0};
    case Subtype::FromTop: return {0, -1};
    case Subtype::FromBottom: return {0, 1};
    }
    return {1, 0};
}

void LayerTransition::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double t = m_progress;
    const QPointF d = direction();
    const QPointF span(d.x() * width(), d.y() * height());
    auto draw = [&](const QPixmap& pm, QPointF at, double opacity) {
        if (pm.isNull()) return;
        p.setOpacity(opacity);
        p.drawPixmap(QRectF(at, QSizeF(size())), pm, QRectF(pm.rect()));
    };
    if (m_new.isNull()) {
        draw(m_old, {0, 0}, 1.0);
        return;
    }
    switch (m_type) {
    case Type::Fade:
        draw(m_old, {0, 0}, 1.0);
        draw(m_new, {0, 0}, t);
        break;
    case Type::MoveIn: // the new content slides in over the old
        draw(m_old, {0, 0}, 1.0);
        draw(m_new, span * (1.0 - t), 1.0);
        break;
    case Type::Push: // both move: the new pushes the old out
        draw(m_old, -span * t, 1.0);
        draw(m_new, span * (1.0 - t), 1.0);
        break;
    case Type::Reveal: // the old slides away and uncovers the new
        draw(m_new, {0, 0}, 1.0);
        draw(m_old, -span * t, 1.0);
        break;
    }
}

} // namespace rwa
