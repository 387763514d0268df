/*
 * Drives timed changes of a widget's opacity, frame or scale from scheduler tasks. start() sets a
 * repeating task that calls tick() and a single one that calls finish(); tick() turns elapsed time
 * into an eased fraction for the step function, and finish() takes the exact last step and calls
 * the completion. The helpers wrap this with steps that write through setOpacity() and setFrame().
 * An animation is a child of its owner and deletes itself when done, so callers should hold it in
 * a QPointer. Two global counters, kept by setRunning() and holdTaps(), tell how many animations
 * run and whether taps are held.
 */
#include "platform/views/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QtMath>
#include <typeinfo>

namespace rwa {

namespace {
const char* const kFrameProperty = "rwaFrame";
const char* const kFrameGeometryProperty = "rwaFrameGeometry";
const char* const kScaleProperty = "rwaScale";

int g_running = 0;     // animations running now (main thread only)
int g_holdingTaps = 0; // of them, screens coming or going

double cubicBezierY(double t, double x1, double y1, double x2, double y2)
{
    // Solves the bezier's x(s) = t for s (Newton, then bisection), returns y(s).
    auto bx = [&](double s) { return 3 * (1 - s) * (1 - s) * s * x1 + 3 * (1 - s) * s * s * x2 + s * s * s; };
    auto by = [&](double s) { return 3 * (1 - s) * (1 - s) * s * y1 + 3 * (1 - s) * s * s * y2 + s * s * s; };
    // The search halves [lo, hi], which works because x rises with s for the control points used
    // here. For ease-in at t = 0.5, x(0.5) is about 0.66, too far, so hi becomes 0.5 and s 0.25;
    // there x is about 0.33, so lo becomes 0.25 and s 0.375.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        const double x = bx(s);
        if (qAbs(x - t) < 1e-7) break;
        if (x < t) lo = s;
        else hi = s;
        s = (lo + hi) / 2;
    }
    return by(s);
}
} // namespace

Animation::Animation(QObject* owner, qint64 durationMs, AnimationCurve curve, Step step, Completion done)
    : QObject(owner), m_duration(std::max<qint64>(0, durationMs)), m_curve(curve), m_step(std::move(step)),
      m_done(std::move(done))
{}

Animation::~Animation()
{
    // An owner may be deleted in the middle of an animation; this takes it out of the global
    // counts, and the completion is not called.
    setRunning(false);
    auto& s = Scheduler::shared();
    s.cancel(m_frameTask);
    s.cancel(m_endTask);
}

Animation* Animation::start(QObject* owner, qint64 durationMs, AnimationCurve curve, Step step, Completion done)
{
    auto* a = new Animation(owner, durationMs, curve, std::move(step), std::move(done));
    auto& s = Scheduler::shared();
    a->m_start = s.nowMs();
    a->setRunning(true);
    // At kFrameMs or shorter there is no room for a step in between, so only the end task is set.
    if (a->m_duration > kFrameMs)
        a->m_frameTask = s.every(
            kFrameMs, [a] { a->tick(); }, a);
    a->m_endTask = s.after(
        a->m_duration, [a] { a->finish(true); }, a);
    return a;
}

void Animation::tick()
{
    if (!m_running) return;
    const qint64 elapsed = Scheduler::shared().nowMs() - m_start;
    if (elapsed >= m_duration) return; // the end task takes the last step
    const double t = m_duration > 0 ? double(elapsed) / double(m_duration) : 1.0;
    if (m_step) m_step(ease(m_curve, t));
}

void Animation::finish(bool finished)
{
    // finish() clears m_running before it calls out, so a stop() from inside the step or the
    // completion does nothing here.
    if (!m_running) return;
    setRunning(false);
    auto& s = Scheduler::shared();
    s.cancel(m_frameTask);
    s.cancel(m_endTask);
    m_frameTask = m_endTask = 0;
    QPointer<Animation> self(this);
    // Passing 1.0 directly puts the view exactly on its target, free of easing error. After stop()
    // this step is skipped and the view stays at its last tick.
    if (finished && m_step) m_step(1.0);
    // Moved to a local so that the function outlives this object if the call deletes it.
    Completion done = std::move(m_done);
    m_done = nullptr;
    if (done) done(finished); // may delete the owner, and this with it
    if (self) self->deleteLater();
}

void Animation::stop()
{
    finish(false);
}

void Animation::setRunning(bool running)
{
    // Returning when nothing changes keeps the counters balanced: finish() and the destructor both
    // pass false, and only the first one counts.
    if (running == m_running) return;
    m_running = running;
    g_running += running ? 1 : -1;
    if (m_holdsTaps) g_holdingTaps += running ? 1 : -1;
}

void Animation::holdTaps()
{
    if (m_holdsTaps) return;
    m_holdsTaps = true;
    // A running animation has already been through setRunning(true), so it is added here;
    // setRunning(false) takes it off again.
    if (m_running) ++g_holdingTaps;
}

bool Animation::tapsHeld()
{
    return g_holdingTaps > 0;
}

int Animation::runningCount()
{
    return g_running;
}

double Animation::ease(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseInOut:
        return cubicBezierY(t, 0.42, 0.0, 0.58, 1.0);
    case AnimationCurve::EaseIn:
        return cubicBezierY(t, 0.42, 0.0, 1.0, 1.0);
    case AnimationCurve::EaseOut:
        return cubicBezierY(t, 0.0, 0.0, 0.58, 1.0);
    }
    return t;
}

double Animation::keyframeValue(const QList<double>& values, double t)
{
    if (values.isEmpty()) return 1.0;
    if (values.size() == 1) return values.first();
    t = std::clamp(t, 0.0, 1.0);
    const double pos = t * double(values.size() - 1);
    // At t = 1 the position is the last index, so i is held one lower and f becomes 1. For values
    // 0.5, 1.2, 1.0 and t = 0.75, the position is 1.5, so i is 1, f is 0.5 and the result 1.1.
    const int i = std::min(int(pos), int(values.size()) - 2);
    const double f = pos - i;
    return values[i] + (values[i + 1] - values[i]) * f;
}

Animation* Animation::opacity(QWidget* view, double to, qint64 durationMs, AnimationCurve curve, Completion done)
{
    if (!view) return nullptr;
    const double from = opacityOf(view);
    QPointer<QWidget> v(view);
    return start(
        view, durationMs, curve,
        [v, from, to](double p) {
            if (v) setOpacity(v, from + (to - from) * p);
        },
        std::move(done));
}

Animation* Animation::frame(QWidget* view, const QRectF& to, qint64 durationMs, AnimationCurve curve, Completion done)
{
    if (!view) return nullptr;
    // The start is read once, when the animation is made, so each step is worked out from fixed
    // ends and rounding does not build up.
    const QRectF from = frameOf(view);
    QPointer<QWidget> v(view);
    return start(
        view, durationMs, curve,
        [v, from, to](double p) {
            if (!v) return;
            setFrame(v,
                     QRectF(from.x() + (to.x() - from.x()) * p, from.y() + (to.y() - from.y()) * p,
                            from.width() + (to.width() - from.width()) * p, from.height() + (to.height() - from.height()) * p));
        },
        std::move(done));
}

Animation* Animation::keyframeScale(QWidget* view, const QList<double>& values, qint64 durationMs, AnimationCurve curve,
                                    Completion done)
{
    if (!view) return nullptr;
    const QRectF base = frameOf(view);
    QPointer<QWidget> v(view);
    auto apply = [v, base, values](double p) {
        if (!v) return;
        const double s = keyframeValue(values, p);
        v->setProperty(kScaleProperty, s);
        const QPointF c = base.center();
        // Scales about the centre: a 100 x 40 frame at (10, 20) with s = 1.2 becomes 120 x 48 at
        // (0, 16).
        QRectF r(0, 0, base.width() * s, base.height() * s);
        r.moveCenter(c);
        setFrame(v, r);
    };
    // Shows the first key value at once instead of leaving the view at full size until the first
    // tick.
    apply(0.0);
    // The original frame comes back whether the animation ended or was stopped, whatever the last
    // key value was. Setting an invalid QVariant removes the property, so scaleOf() reads 1 again.
    return start(view, durationMs, curve, apply, [v, base, done](bool finished) {
        if (v) {
            v->setProperty(kScaleProperty, QVariant());
            setFrame(v, base);
        }
        if (done) done(finished);
    });
}

double opacityOf(const QWidget* view)
{
    if (!view) return 0.0;
    // A view with no opacity effect counts as fully opaque, which matches setOpacity() removing a
    // plain effect at 1.
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())) return effect->opacity();
    return 1.0;
}

void setOpacity(QWidget* view, double opacity)
{
    if (!view) return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (opacity >= 1 && (!effect || typeid(*effect) == typeid(QGraphicsOpacityEffect))) {
        // Fully opaque needs no fade effect, and a plain one goes. Kept, it would draw
        // the view and its children through an off-screen picture on every paint, and
        // children with effects of their own (a rounded bar item) would be drawn into
        // that picture through a second one: they came out blank. An effect that does
        // more than fade (the rounding) stays and takes the opacity.
        if (effect) view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

QRectF frameOf(const QWidget* view)
{
    if (!view) return {};
    const QVariant f = view->property(kFrameProperty);
    // The stored fractional frame holds only while the geometry is still what setFrame() left. If
    // a layout or a direct setGeometry() has moved the view since, its real geometry is used.
    if (f.isValid() && view->property(kFrameGeometryProperty).toRect() == view->geometry()) return f.toRectF();
    return QRectF(view->geometry());
}

void setFrame(QWidget* view, const QRectF& frame)
{
    if (!view) return;
    // Both edges are rounded, not the size, so views that share an edge still meet. With x = 10.4
    // and width 20.4 the edges are 10 and 31, so the width is 21; rounding the width alone would
    // end it at 30.
    const QRect g(qRound(frame.x()), qRound(frame.y()), std::max(0, qRound(frame.x() + frame.width()) - qRound(frame.x())),
                  std::max(0, qRound(frame.y() + frame.height()) - qRound(frame.y())));
    view->setGeometry(g);
    view->setProperty(kFrameProperty, frame);
    // Read back from the view, since its minimum or maximum size can make Qt apply something other
    // than g.
    view->setProperty(kFrameGeometryProperty, view->geometry());
}

double scaleOf(const QWidget* view)
{
    if (!view) return 1.0;
    const QVariant s = view->property(kScaleProperty);
    return s.isValid() ? s.toDouble() : 1.0;
}

} // namespace rwa
