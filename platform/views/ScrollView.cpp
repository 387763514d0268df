/*
 * Turns drags, wheel turns and calls from code into one offset along the scroll axis. Drags and
 * wheel pulls keep a raw offset, which rubberBand turns into the displayed one; applyOffset stores
 * that, has the subclass place its content and then signals didScroll. A released drag, or a wheel
 * pull left to rest, goes through endDrag, which picks the resting place and animates there. There
 * is one animation at a time, so a new movement along the axis stops it first.
 */
#include "platform/views/ScrollView.h"

#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"
#include "platform/views/PagedScrollView.h"

#include <QResizeEvent>
#include <QWheelEvent>
#include <cmath>

namespace rwa {

namespace {
constexpr double kMomentumSeconds = 0.25; // a released drag coasts this long at its speed
constexpr double kRubberBand = 0.5;       // past an edge the content follows the finger at half speed
} // namespace

ScrollView::ScrollView(QWidget* parent, Qt::Orientation axis) : QWidget(parent), m_axis(axis)
{
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("viewport"));
    m_pan = new PanGestureRecognizer(this);
    m_pan->setAction([this](GestureRecognizer&) { onPan(); });
    // takesDrag works in window coordinates and wantsCrossDrag in viewport ones, hence the
    // mapping.
    m_pan->setShouldBegin([this](GestureRecognizer&) {
        const QPointF start = m_pan->startInWindow();
        const QPointF startInViewport = m_viewport->mapFrom(window(), start.toPoint());
        return takesDrag(this, m_axis, start, m_pan->translationInWindow(), wantsCrossDrag(startInViewport));
    });
}

// A scroller that is hidden, switched off or whose content fits does not count, so a drag over it
// can go to another one.
bool ScrollView::scrollsAlong(const QWidget* w, Qt::Orientation axis)
{
    if (auto* s = qobject_cast<const ScrollView*>(w))
        return s->m_axis == axis && s->isScrollEnabled() && s->isVisible() && s->maximumOffset() > s->minimumOffset();
    if (auto* p = qobject_cast<const PagedScrollView*>(w))
        return axis == Qt::Horizontal && p->isScrollEnabled() && p->isVisible() && p->contentSize().width() > p->width();
    return false;
}

bool ScrollView::takesDrag(const QWidget* view, Qt::Orientation viewAxis, QPointF startInWindow, QPointF translation,
                           bool wantsCrossDrag)
{
    if (!view) return false;
    const Qt::Orientation along = std::abs(translation.x()) > std::abs(translation.y()) ? Qt::Horizontal : Qt::Vertical;
    QWidget* top = view->window();
    // A scroller inside this one, under the finger, that moves the way the drag goes takes it.
    for (QWidget* w = top->childAt(startInWindow.toPoint()); w && w != view; w = w->parentWidget())
        if (scrollsAlong(w, along)) return false;
    if (along == viewAxis || wantsCrossDrag) return true;
    // A drag across this view's axis goes to a scroller around it that moves that way.
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (scrollsAlong(w, along)) return false;
    return true;
}

// The pending wheel task and the animation both call back into this view, so neither may run once
// it is gone.
ScrollView::~ScrollView()
{
    if (m_wheelSettle) Scheduler::shared().cancel(m_wheelSettle);
    if (m_animation) m_animation->stop();
}

// Insets before the content start the range below zero: a top inset of 20 and a control inset of
// 60 give -80.
double ScrollView::minimumOffset() const
{
    return -(m_axis == Qt::Vertical ? m_inset.top() : m_inset.left()) - m_controlBefore;
}

// Kept at or above the minimum, as std::clamp needs of its bounds: without insets, content of 300
// in a viewport of 500 gives 0 for both, and content of 1000 gives 500.
double ScrollView::maximumOffset() const
{
    const double after = (m_axis == Qt::Vertical ? m_inset.bottom() : m_inset.right()) + m_controlAfter;
    return std::max(minimumOffset(), contentLength() + after - viewportLength());
}

QPointF ScrollView::clampedOffset(QPointF p) const
{
    double v = m_axis == Qt::Vertical ? p.y() : p.x();
    v = std::clamp(v, minimumOffset(), maximumOffset());
    return m_axis == Qt::Vertical ? QPointF(0, v) : QPointF(v, 0);
}

void ScrollView::applyOffset(QPointF p)
{
    // NaN compares unequal to everything, so the equality test below would let it through to the
    // layout.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    if (p == m_offset) return;
    m_offset = p;
    layoutContent();
    emit didScroll();
}

void ScrollView::setAxisOffset(double v)
{
    applyOffset(m_axis == Qt::Vertical ? QPointF(0, v) : QPointF(v, 0));
}

void ScrollView::stopScrolling()
{
    if (m_animation) m_animation->stop();
}

// Drops the cross-axis part but does not clamp, so the offset given may lie past an edge.
void ScrollView::setContentOffset(QPointF offset, bool animated)
{
    stopScrolling();
    offset = m_axis == Qt::Vertical ? QPointF(0, offset.y()) : QPointF(offset.x(), 0);
    if (!animated) {
        applyOffset(offset);
        return;
    }
    // Read after the stop, so an interrupted movement carries on from where it shows.
    const QPointF from = m_offset;
    m_animation = Animation::start(this, kBounceMs, AnimationCurve::EaseOut,
                                   [this, from, offset](double t) { applyOffset(from + (offset - from) * t); });
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    m_inset = inset;
    layoutContent();
}

void ScrollView::setControlInset(double before, double after)
{
    m_controlBefore = std::max(0.0, before);
    m_controlAfter = std::max(0.0, after);
    layoutContent();
}

void ScrollView::setContentSize(const QSizeF& size)
{
    if (size == m_contentSize) return;
    m_contentSize = size;
    emit contentSizeChanged();
}

void ScrollView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_viewport->setGeometry(rect());
    layoutContent();
}

// With a range of 0 to 600, a raw -40 shows as -20 and a raw 700 as 650.
double ScrollView::rubberBand(double raw) const
{
    const double lo = minimumOffset(), hi = maximumOffset();
    if (raw < lo) return lo - (lo - raw) * kRubberBand;
    if (raw > hi) return hi + (raw - hi) * kRubberBand;
    return raw;
}

void ScrollView::onPan()
{
    using S = GestureRecognizer::State;
    const QPointF t = m_pan->translationInWindow();
    switch (m_pan->state()) {
    case S::Began: {
        if (!m_scrollEnabled) {
            m_pan->cancel();
            return;
        }
        const bool cross = m_axis == Qt::Vertical ? std::abs(t.x()) > std::abs(t.y()) : std::abs(t.y()) > std::abs(t.x());
        // Location minus translation is the point where the drag started. A cross drag taken here
        // leaves the offset and a running scroll animation alone.
        m_crossDrag = cross && beginCrossDrag(m_pan->locationIn(m_viewport) - t);
        if (m_crossDrag) {
            crossDragMoved(m_axis == Qt::Vertical ? t.x() : t.y());
            return;
        }
        stopScrolling();
        // A wheel pull still waiting to settle would otherwise call endDrag in the middle of this
        // drag.
        if (m_wheelSettle) {
            Scheduler::shared().cancel(m_wheelSettle);
            m_wheelSettle = 0;
            m_wheelPulling = false;
        }
        // Back from the displayed offset to the finger's position (the inverse of the rubber band).
        const double off = axisOffset(), lo = minimumOffset(), hi = maximumOffset();
        double raw = off < lo ? lo - (lo - off) / kRubberBand : off > hi ? hi + (off - hi) / kRubberBand : off;
        // Adds the movement made before recognition, so the content does not jump: at raw 100 with
        // t at -8 the start is 92, and 92 + 8 gives 100 again.
        m_dragStartOffset = raw + (m_axis == Qt::Vertical ? t.y() : t.x());
        m_dragging = true;
        emit willBeginDragging();
        [[fallthrough]];
    }
    case S::Changed:
        if (m_crossDrag) {
            crossDragMoved(m_axis == Qt::Vertical ? t.x() : t.y());
            return;
        }
        if (m_dragging) setAxisOffset(rubberBand(m_dragStartOffset - (m_axis == Qt::Vertical ? t.y() : t.x())));
        return;
    case S::Ended:
    case S::Cancelled: {
        // A cancelled drag gets no speed, so it does not coast but still springs back from past an
        // edge.
        const QPointF v = m_pan->state() == S::Ended ? m_pan->velocityInWindow() : QPointF();
        if (m_crossDrag) {
            m_crossDrag = false;
            crossDragEnded(m_axis == Qt::Vertical ? v.x() : v.y());
            return;
        }
        if (m_dragging) endDrag(v);
        return;
    }
    default:
        return;
    }
}

void ScrollView::endDrag(QPointF velocity)
{
    // Cleared before the signal, while the range is read after it: a listener that claims room
    // with setControlInset moves the edge the view springs back to.
    m_dragging = false;
    emit didEndDragging();
    const double off = axisOffset();
    const double speed = m_axis == Qt::Vertical ? velocity.y() : velocity.x();
    const bool outside = off < minimumOffset() || off > maximumOffset();
    // Content moves against the finger: at offset 100, a release at -800 points a second aims for
    // 100 + 200 = 300. Past an edge the speed is ignored and the clamp returns the view to that
    // edge.
    const double coast = outside ? off : off - speed * kMomentumSeconds;
    QPointF target = clampedOffset(m_axis == Qt::Vertical ? QPointF(0, coast) : QPointF(coast, 0));
    if (!outside) target = clampedOffset(targetOffsetForDragEnd(target, velocity));
    if (target != m_offset) setContentOffset(target, true);
}

void ScrollView::wheelEvent(QWheelEvent* e)
{
    if (!m_scrollEnabled) {
        e->ignore();
        return;
    }
    const QPoint angle = e->angleDelta();
    // A wheel turned across this view's axis is not for it: it travels on to a scroller
    // around it (a vertical wheel over a horizontal strip scrolls the page).
    const bool across =
        m_axis == Qt::Vertical ? std::abs(angle.x()) > std::abs(angle.y()) : std::abs(angle.y()) >= std::abs(angle.x());
    if (across) {
        e->ignore();
        return;
    }
    double notches = (m_axis == Qt::Vertical ? angle.y() : angle.x()) / 120.0;
    double delta = -notches * kWheelStep;
    if (delta == 0) {
        e->ignore();
        return;
    }
    e->accept();
    stopScrolling();
    const double off = axisOffset(), lo = minimumOffset(), hi = maximumOffset();
    // A notch that reaches an edge stops there, and the next one starts a pull. From offset 20
    // with the minimum at 0, notches towards the start show 0, then -30 (raw -60), then -60 (raw
    // -120).
    if (!m_wheelPulling) {
        const double next = off + delta;
        if ((next < lo && delta < 0 && off <= lo) || (next > hi && delta > 0 && off >= hi)) {
            // Turning the wheel further against an edge pulls past it, as a drag would.
            m_wheelPulling = true;
            m_dragging = true;
            // A pull that springs back still is taken up where it shows (the rubber band undone).
            m_wheelRaw = off < lo ? lo - (lo - off) / kRubberBand : off > hi ? hi + (off - hi) / kRubberBand : off;
            emit willBeginDragging();
        } else {
            setAxisOffset(std::clamp(next, lo, hi));
            return;
        }
    }
    m_wheelRaw += delta;
    setAxisOffset(rubberBand(m_wheelRaw));
    // Each notch during a pull starts the wait again, so the view springs back only after the
    // wheel has rested.
    if (m_wheelSettle) Scheduler::shared().cancel(m_wheelSettle);
    m_wheelSettle = Scheduler::shared().after(
        kWheelSettleMs,
        [this] {
            m_wheelSettle = 0;
            m_wheelPulling = false;
            endDrag(QPointF());
        },
        this);
}

} // namespace rwa
