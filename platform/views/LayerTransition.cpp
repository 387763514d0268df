#include "platform/views/LayerTransition.h"

#include <QCoreApplication>
#include <QList>
#include <QPainter>

namespace rwa {

namespace {
const char* const kRunningProperty = "rwaLayerTransition";

// Snapshots of ended transitions, kept for the next ones: a view stepping through
// its content takes two snapshots of one size on every step.
constexpr int kPooledSnapshots = 4;
QList<QPixmap>*& poolSlot()
{
    static QList<QPixmap>* pool = nullptr;
    return pool;
}

QList<QPixmap>& snapshotPool()
{
    QList<QPixmap>*& pool = poolSlot();
    if (!pool) {
        pool = new QList<QPixmap>;
        // The pixmaps go with the application, not after it.
        qAddPostRoutine([] {
            delete poolSlot();
            poolSlot() = nullptr;
        });
    }
    return *pool;
}

void giveBack(QPixmap& pm)
{
    if (!pm.isNull() && pm.isDetached()) {
        QList<QPixmap>& pool = snapshotPool();
        if (pool.size() == kPooledSnapshots) pool.removeFirst(); // the longest unused goes
        pool.append(pm);
    }
    pm = QPixmap();
}

// A view that fills its background with an opaque brush: its snapshots cover every pixel.
bool paintsOpaque(const QWidget* view)
{
    return view->autoFillBackground() && view->palette().brush(view->backgroundRole()).isOpaque();
}

// What QWidget::grab() gives, drawn into a kept pixmap of the right size when there is one.
QPixmap snapshot(QWidget* view)
{
    const qreal dpr = view->devicePixelRatioF();
    const QSize size = view->size() * dpr;
    QPixmap pm;
    QList<QPixmap>& pool = snapshotPool();
    for (qsizetype i = 0; i < pool.size(); ++i) {
        if (pool[i].size() == size && pool[i].devicePixelRatio() == dpr) {
            pm = pool.takeAt(i);
            break;
        }
    }
    if (pm.isNull()) {
        pm = QPixmap(size);
        pm.setDevicePixelRatio(dpr);
    }
    if (!paintsOpaque(view)) pm.fill(Qt::transparent);
    view->render(&pm, QPoint(), QRegion(view->rect()),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return pm;
}
} // namespace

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
    t->m_old = snapshot(view); // the content as it is before the change
    // Over an opaque view the overlay hides all of it: the content under it is not drawn.
    t->m_opaque = paintsOpaque(view);
    t->setAttribute(Qt::WA_OpaquePaintEvent, t->m_opaque);
    t->setGeometry(view->rect());
    t->show();
    t->raise();
    view->setProperty(kRunningProperty, QVariant::fromValue<QObject*>(t));
    QPointer<LayerTransition> self(t);
    t->m_animation = Animation::start(
        t, durationMs, curve,
        [self](double p) {
            if (self) self->stepTo(p);
        },
        [self](bool) {
            if (self) self->finish();
        });
    return t;
}

void LayerTransition::stepTo(double progress)
{
    if (m_new.isNull() && m_view) {
        // The content has changed by now: take its picture without this overlay.
        hide();
        m_new = snapshot(m_view);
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
    giveBack(m_old);
    giveBack(m_new);
    emit finished();
    deleteLater();
}

QPointF LayerTransition::direction() const
{
    switch (m_subtype) {
    case Subtype::FromRight:
        return {1, 0};
    case Subtype::FromLeft:
        return {-1, 0};
    case Subtype::FromTop:
        return {0, -1};
    case Subtype::FromBottom:
        return {0, 1};
    }
    return {1, 0};
}

void LayerTransition::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An opaque overlay owns every pixel: the view's background first, under what moves.
    if (m_opaque && m_view) p.fillRect(rect(), m_view->palette().brush(m_view->backgroundRole()));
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
