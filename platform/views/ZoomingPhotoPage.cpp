/*
 * Shows one picture that can be zoomed and dragged, and loads it with a spinner while waiting and
 * a retry button on failure. A load first asks for the picture at the page's display size; zooming
 * past the fitted size fetches the full one. Mouse, wheel and pinch input and animations change
 * scale and pan through apply(), which clamps the pan and repaints the child view that draws the
 * page's current rectangle. A generation number ties each answer to the load that asked for it, so
 * late answers are dropped.
 */
#include "platform/views/ZoomingPhotoPage.h"

#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"

#include <QGestureEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>

namespace rwa {

// Draws the page's picture at the page's zoom and pan.
class ZoomView : public QWidget {
public:
    explicit ZoomView(ZoomingPhotoPage* page) : QWidget(page), m_page(page)
    {
        // Presses fall through to the page, whose own handlers do the dragging and zooming.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap& pm = m_page->m_image.isNull() ? m_page->m_placeholder : m_page->m_image;
        if (pm.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // A placeholder stays at its fitted size whatever the zoom; only the real picture follows
        // scale and pan.
        const QRectF r = m_page->m_image.isNull() ? m_page->fittedRect() : m_page->imageRect();
        p.drawPixmap(r, pm, QRectF(pm.rect()));
    }

private:
    ZoomingPhotoPage* m_page;
};

QString ZoomingPhotoPage::reloadTitle()
{
    return QStringLiteral("原图加载失败，点击重新加载");
}

ZoomingPhotoPage::ZoomingPhotoPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("photoPage"));
    // Made first, so the indicator and the button, siblings created later, lie above the picture.
    m_zoomView = new ZoomView(this);
    m_zoomView->setObjectName(QStringLiteral("photoPage.zoomView"));
    m_indicator = new ActivityIndicator(this);
    m_indicator->setObjectName(QStringLiteral("photoPage.indicator"));
    m_indicator->hide();
    m_reload = new QPushButton(reloadTitle(), this);
    m_reload->setObjectName(QStringLiteral("photoPage.reload"));
    m_reload->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: 1px solid white;"
                                           " border-radius: 4px; font-size: 14px; padding: 6px 10px; }"));
    m_reload->hide();
    connect(m_reload, &QPushButton::clicked, this, &ZoomingPhotoPage::reload);
    // Without this grab Qt sends no QEvent::Gesture for pinches to event().
    grabGesture(Qt::PinchGesture);
}

ZoomingPhotoPage::~ZoomingPhotoPage() = default;

QWidget* ZoomingPhotoPage::loadingIndicator() const
{
    return m_indicator;
}

void ZoomingPhotoPage::setImageUrl(const QUrl& url, const QPixmap& placeholder)
{
    m_url = url;
    m_placeholder = placeholder;
    m_image = QPixmap();
    // Cleared before resetZoom(), which can reach loadFullSize() when the minimum scale is above
    // 1: nothing is fetched before the first answer.
    m_loaded = false;
    resetZoom();
    startLoad();
}

void ZoomingPhotoPage::setImage(const QPixmap& image)
{
    ++m_generation; // an answer still under way no longer counts
    m_image = image;
    // A picture handed in directly counts as full size, so zooming in on it starts no load.
    m_full = true;
    m_loaded = !image.isNull();
    m_loading = false;
    m_failed = false;
    m_indicator->stopAnimating();
    m_indicator->hide();
    m_reload->hide();
    resetZoom();
}

void ZoomingPhotoPage::reload()
{
    if (m_url.isEmpty() || m_loading) return;
    startLoad();
}

void ZoomingPhotoPage::startLoad()
{
    // Each new load takes a new number, which makes answers to earlier loads stale.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_fullAsked = false;
    m_failed = false;
    m_reload->hide();
    m_indicator->show();
    m_indicator->raise();
    m_indicator->startAnimating();
    m_zoomView->update();
    QPointer<ZoomingPhotoPage> self(this);
    const DisplaySize display = DisplaySize::of(QSizeF(size()), devicePixelRatioF(), Qt::KeepAspectRatio);
    // A page with no size yet has no display size to ask for; that answer is taken as the full
    // picture, and zooming does not load it again.
    const bool full = display.isEmpty();
    ImageLoader::shared().load(m_url, display, this, [self, generation, full](const QPixmap& pm) {
        if (self) self->finishLoad(pm, generation, full);
    });
}

void ZoomingPhotoPage::loadFullSize()
{
    // Runs on each zoom step past 1, so it asks at most once per load, and only after the first
    // answer has arrived.
    if (m_full || m_fullAsked || !m_loaded || m_url.isEmpty()) return;
    m_fullAsked = true;
    const quint64 generation = m_generation;
    QPointer<ZoomingPhotoPage> self(this);
    ImageLoader::shared().load(m_url, this, [self, generation](const QPixmap& pm) {
        // The generation is compared but not raised here, as this belongs to the current load. On
        // failure the fitted picture stays on view.
        if (!self || generation != self->m_generation || pm.isNull()) return;
        self->m_image = pm;
        self->m_full = true;
        self->m_zoomView->update();
    });
}

void ZoomingPhotoPage::finishLoad(const QPixmap& pm, quint64 generation, bool full)
{
    if (generation != m_generation) return; // a newer load or picture took over
    m_full = full;
    m_loading = false;
    m_indicator->stopAnimating();
    m_indicator->hide();
    if (pm.isNull()) {
        m_failed = true;
        m_loaded = false;
        m_reload->show();
        m_reload->raise();
    } else {
        m_image = pm;
        m_loaded = true;
    }
    resetZoom();
    // Emitted last, so that a slot finds the picture, flags and zoom already settled.
    emit loadFinished(!pm.isNull());
}

// The largest centred rectangle with the picture's proportions: 1000 x 500 in a 375 x 667 page
// gives 375 x 187.5 at y 239.75. Empty without a picture or a page size.
QRectF ZoomingPhotoPage::fittedRect() const
{
    const QPixmap& pm = m_image.isNull() ? m_placeholder : m_image;
    if (pm.isNull() || width() <= 0 || height() <= 0) return QRectF();
    const QSizeF s = QSizeF(pm.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0), s);
}

QRectF ZoomingPhotoPage::imageRect() const
{
    const QRectF fit = fittedRect();
    if (fit.isEmpty()) return fit;
    const QSizeF s = fit.size() * m_scale;
    // The pan is the offset of the picture's centre from the page's centre, in page coordinates.
    const QPointF c = QPointF(width() / 2.0, height() / 2.0) + m_pan;
    return QRectF(c.x() - s.width() / 2.0, c.y() - s.height() / 2.0, s.width(), s.height());
}

// The pan may go only as far as the picture overhangs the page. That 375 x 187.5 fit at scale 2 is
// 750 x 375: up to 187.5 either way sideways, and none vertically as it is shorter than the page.
QPointF ZoomingPhotoPage::clampPan(const QPointF& pan, double scale) const
{
    const QSizeF s = fittedRect().size() * scale;
    const double mx = std::max(0.0, (s.width() - width()) / 2.0);
    const double my = std::max(0.0, (s.height() - height()) / 2.0);
    return QPointF(std::clamp(pan.x(), -mx, mx), std::clamp(pan.y(), -my, my));
}

void ZoomingPhotoPage::apply(double scale, const QPointF& pan)
{
    // Compared before m_scale is overwritten; a mere pan emits no zoomChanged.
    const bool changed = !qFuzzyCompare(scale, m_scale);
    m_scale = scale;
    m_pan = clampPan(pan, scale);
    setProperty("rwaClaimsPan", m_scale > m_minScale + 1e-6);
    if (m_scale > 1.0 + 1e-6) loadFullSize(); // past the fitted size: the picture's own pixels
    m_zoomView->update();
    if (changed) emit zoomChanged(m_scale);
}

void ZoomingPhotoPage::setZoomLimits(double minimum, double maximum)
{
    // Written as negations so that NaN is refused too, along with a minimum of zero or less, since
    // zoomAt() divides by the scale.
    if (!(minimum > 0) || !(maximum >= minimum)) return;
    m_minScale = minimum;
    m_maxScale = maximum;
    apply(std::clamp(m_scale, m_minScale, m_maxScale), m_pan);
}

void ZoomingPhotoPage::setZoomScale(double scale, bool animated)
{
    // The focus is the picture's own centre, so the pan stays as it is unless the new scale's
    // limits cut it.
    zoomAt(scale, QPointF(width() / 2.0, height() / 2.0) + m_pan, animated);
}

void ZoomingPhotoPage::zoomAt(double scale, const QPointF& focus, bool animated)
{
    if (!std::isfinite(scale)) return;
    // A running animation would overwrite the new zoom at its next step.
    if (m_zoomAnimation) m_zoomAnimation->stop();
    const double target = std::clamp(scale, m_minScale, m_maxScale);
    // Keep the picture's point under `focus` where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double k = target / m_scale;
    // With the focus 100 right of the centre, no pan and scale 1 to 2, k is 2 and the pan becomes
    // 100 - 200 = -100: the point that was 100 from the picture's centre is now 200 from it, still
    // under the focus.
    const QPointF targetPan = (focus - centre) - (focus - centre - m_pan) * k;
    if (!animated) {
        apply(target, targetPan);
        return;
    }
    const double fromScale = m_scale;
    const QPointF fromPan = m_pan;
    // Clamped up front, so the movement heads for where it can really end instead of stopping
    // short at an edge.
    const QPointF toPan = clampPan(targetPan, target);
    QPointer<ZoomingPhotoPage> self(this);
    m_zoomAnimation =
        Animation::start(this, kZoomAnimationMs, AnimationCurve::EaseInOut, [self, fromScale, target, fromPan, toPan](double p) {
            if (self) self->apply(fromScale + (target - fromScale) * p, fromPan + (toPan - fromPan) * p);
        });
}

void ZoomingPhotoPage::resetZoom()
{
    if (m_zoomAnimation) m_zoomAnimation->stop();
    // The fitted size, or the nearest allowed scale: limits of 2 to 4 give 2.
    apply(std::clamp(1.0, m_minScale, m_maxScale), QPointF());
}

void ZoomingPhotoPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_zoomView->setGeometry(rect());
    m_indicator->setGeometry(width() / 2 - 18, height() / 2 - 18, 36, 36);
    const QSize hint = m_reload->sizeHint();
    m_reload->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
    // The pan limits depend on the page's size, so the same zoom is clamped afresh.
    apply(m_scale, m_pan);
}

bool ZoomingPhotoPage::event(QEvent* e)
{
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change relative to the current scale: 0.1 enlarges by a
            // tenth.
            zoomAt(m_scale * (1.0 + g->value()), mapFromGlobal(g->globalPosition()));
            return true;
        }
    }
    if (e->type() == QEvent::Gesture) {
        auto* ge = static_cast<QGestureEvent*>(e);
        if (auto* pinch = static_cast<QPinchGesture*>(ge->gesture(Qt::PinchGesture))) {
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                zoomAt(m_scale * pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
            return true;
        }
    }
    return QWidget::event(e);
}

void ZoomingPhotoPage::wheelEvent(QWheelEvent* e)
{
    // A plain wheel turn is left to the parent, which may scroll with it.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    const double steps = e->angleDelta().y() / 120.0;
    // A usual wheel notch is 120 units: one notch up multiplies by 1.25, one down by 0.8, and
    // finer deltas give fractions of a step.
    zoomAt(m_scale * std::pow(1.25, steps), e->position());
    e->accept();
}

// Toggles between the two limits around the pointer. Window's event filter lets the second press
// through because it lists this page among the widgets that take double clicks.
void ZoomingPhotoPage::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_scale > m_minScale + 1e-6) zoomAt(m_minScale, e->position(), true);
    else zoomAt(m_maxScale, e->position(), true);
}

void ZoomingPhotoPage::mousePressEvent(QMouseEvent* e)
{
    // Only a page zoomed in past its minimum drags; otherwise press, move and release are ignored
    // and pass on to the parent.
    m_dragging = m_scale > m_minScale + 1e-6;
    m_dragLast = e->position();
    if (!m_dragging) e->ignore();
}

void ZoomingPhotoPage::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) {
        e->ignore();
        return;
    }
    apply(m_scale, m_pan + (e->position() - m_dragLast));
    // Moves on even when the pan was clamped, so the picture follows at once when the pointer
    // turns back from an edge.
    m_dragLast = e->position();
}

void ZoomingPhotoPage::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging) e->ignore();
    m_dragging = false;
}

// ---- loading indicator -----------------------------------------------------------

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

ActivityIndicator::~ActivityIndicator()
{
    stopAnimating();
}

void ActivityIndicator::startAnimating()
{
    // A second start would overwrite the task's id and leave the first timer impossible to cancel.
    if (m_task) return;
    m_task = Scheduler::shared().every(
        kStepMs,
        [this] {
            m_step = (m_step + 1) % 12;
            update();
        },
        this);
}

// May be called when nothing runs, as setImage() and the destructor do.
void ActivityIndicator::stopAnimating()
{
    if (!m_task) return;
    Scheduler::shared().cancel(m_task);
    m_task = 0;
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Adding 12 keeps the remainder from going negative. The spoke at m_step is faintest
        // (0.15) and the one before it opaque (11 / 11), so the bright spoke moves 30 degrees
        // clockwise with each step.
        c.setAlphaF(0.15 + 0.85 * double((i + 12 - m_step) % 12) / 11.0);
        p.setPen(QPen(c, std::max(2.0, r / 6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.rotate(30);
    }
}

} // namespace rwa
