/*
 * Turns the application's left-button mouse events into taps, swipes and pans on views. An event
 * filter, the arena, arms the recognisers whose view holds the pressed widget, then passes them
 * each move and the release in window coordinates. A recogniser decides for itself and reports
 * through transition(), which runs its action; a continuous gesture must first ask the arena,
 * where it can be refused or can fail its undecided rivals. While a gesture that cancels touches
 * is running, its events are eaten and the pressed widget is sent a release far away.
 */
#include "platform/views/Gestures.h"

#include "platform/core/Scheduler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <cmath>

namespace rwa {

namespace {
// The editable text input that `hit` is, or lies in, below `stop`; null when none.
// A press there belongs to the input: it takes the focus and the caret.
QWidget* textInputAt(QWidget* hit, const QWidget* stop)
{
    // The climb is needed because the press often lands on an inner widget, such as a text edit's
    // viewport. The first input met decides, so a read-only one gives null at once. `stop` itself
    // is not examined: a tap recogniser set on a field still sees taps there.
    for (QWidget* w = hit; w && w != stop; w = w->parentWidget()) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->isReadOnly() ? nullptr : line;
        if (auto* text = qobject_cast<QTextEdit*>(w)) return text->isReadOnly() ? nullptr : text;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->isReadOnly() ? nullptr : plain;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->isReadOnly() ? nullptr : spin;
        if (w->isWindow()) break;
    }
    return nullptr;
}
} // namespace

// Sees every mouse event of the application once (mouse events travel up the parent
// chain; each step is the same touch) and hands it to the recognisers of the window.
class GestureArena : public QObject {
public:
    static GestureArena& shared()
    {
        // Never deleted, so a recogniser destroyed late in shutdown can still call remove().
        static GestureArena* arena = new GestureArena();
        return *arena;
    }

    void add(GestureRecognizer* r)
    {
        if (!m_installed && qApp) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
        m_recognizers.push_back(r);
    }
    void remove(GestureRecognizer* r)
    {
        std::erase_if(m_recognizers, [r](const QPointer<GestureRecognizer>& p) { return !p || p.data() == r; });
    }

    // Whether `r` may begin now; recognisers still deciding that may not run with it fail.
    bool mayBegin(GestureRecognizer* r)
    {
        // Two passes, so that a refusal changes nothing: the first looks for a running gesture
        // that excludes `r`, and only when there is none does the second fail the undecided ones.
        // Consent from either side is enough to run together; without a callback the answer is no.
        // With two such pans on nested views, the first to begin stops the other. The copy keeps
        // the loop valid if a callback adds or removes recognisers.
        const auto all = m_recognizers;
        for (const auto& o : all) {
            if (!o || o == r || !o->m_tracking || !o->isActive()) continue;
            if (!r->shouldRecognizeSimultaneouslyWith(*o) && !o->shouldRecognizeSimultaneouslyWith(*r)) return false;
        }
        for (const auto& o : all) {
            if (!o || o == r || !o->m_tracking || o->m_state != GestureRecognizer::State::Possible) continue;
            if (!r->shouldRecognizeSimultaneouslyWith(*o) && !o->shouldRecognizeSimultaneouslyWith(*r)) {
                o->m_tracking = false;
                o->m_state = GestureRecognizer::State::Failed;
                o->resetTracking();
            }
        }
        return true;
    }

    // Tells the widget that got the press to let go (a release far outside it, so a
    // button under the finger is not clicked).
    void cancelPressTarget()
    {
        // One release per press is enough, however many moves are eaten afterwards.
        if (m_cancelSent) return;
        m_cancelSent = true;
        QWidget* target = m_pressTarget;
        if (!target) return;
        const QPointF far(-100000.0, -100000.0);
        QMouseEvent release(QEvent::MouseButtonRelease, far, target->mapToGlobal(far), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // The sent release passes through this same event filter; the flag lets it reach the
        // widget instead of ending the touch being handled.
        m_synthetic = true;
        QCoreApplication::sendEvent(target, &release);
        m_synthetic = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
        if (m_synthetic || m_recognizers.empty()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        // The same touch event on its way up the parent chain.
        const QPointF global = me->globalPosition();
        // Without this check a pan would be fed the same move once for each ancestor the event
        // climbs to. The repeat gets the first verdict, so an eaten event stays eaten all the way
        // up.
        if (type == m_lastType && me->timestamp() == m_lastTimestamp && global == m_lastGlobal) return m_lastEaten;
        m_lastType = type;
        m_lastTimestamp = me->timestamp();
        m_lastGlobal = global;
        m_lastEaten = handle(widget, me, type);
        return m_lastEaten;
    }

private:
    bool handle(QWidget* widget, QMouseEvent* me, QEvent::Type type)
    {
        QWidget* top = widget->window();
        const QPointF pos = top->mapFromGlobal(me->globalPosition());
        const qint64 now = Scheduler::shared().nowMs();
        const auto all = m_recognizers; // actions may add or remove recognisers

        if (type == QEvent::MouseButtonPress) {
            // A right press, or a left press while another button is down, starts no touch.
            if (me->button() != Qt::LeftButton || me->buttons() != Qt::LeftButton) return false;
            // A press with a touch still open (its release was never seen) ends that touch.
            for (const auto& r : all)
                if (r && r->m_tracking) stopTracking(r);
            m_pressTarget = widget;
            m_cancelSent = false;
            // childAt() gives null over the window's bare surface, where the window itself counts
            // as hit. Outside the window `hit` stays null and no recogniser is armed.
            QWidget* hit = top->childAt(pos.toPoint());
            if (!hit && top->rect().contains(pos.toPoint())) hit = top;
            for (const auto& r : all) {
                if (!r || !r->m_enabled || !r->m_view || r->m_view->window() != top || !r->m_view->isVisible()) continue;
                if (!hit || (hit != r->m_view && !r->m_view->isAncestorOf(hit))) continue;
                // A tap on a text field inside the view is the field's own: it focuses the
                // field, and a tap recogniser of a view around it does not see it.
                if (qobject_cast<TapGestureRecognizer*>(r.data()) && textInputAt(hit, r->m_view)) continue;
                // State and location are set before the callback runs, so it can ask the
                // recogniser where the touch is. A refusal leaves m_tracking false, and the later
                // moves, the release and mayBegin() then pass it over.
                r->m_state = GestureRecognizer::State::Possible;
                r->m_location = pos;
                if (r->m_shouldReceive && !r->m_shouldReceive(*r, pos)) continue;
                r->m_tracking = true;
                r->touchBegan(pos, now);
            }
            // The press always goes on to the widget, since no gesture is decided yet;
            // cancelPressTarget() takes it back if one wins.
            return false;
        }

        const bool leftHeld = me->buttons() & Qt::LeftButton;
        if (type == QEvent::MouseMove && !leftHeld) {
            // The release went elsewhere: the touches are over.
            for (const auto& r : all)
                if (r && r->m_tracking) stopTracking(r);
            return false;
        }

        // Every recogniser sees where the touch is before any of them decides.
        for (const auto& r : all)
            if (r && r->m_tracking) r->m_location = pos;
        bool eat = false;
        // Tracking is tested again at each turn because a recogniser that begins can fail those
        // after it, and an action may delete a view along with its recogniser, which leaves `r`
        // null.
        for (const auto& r : all) {
            if (!r || !r->m_tracking) continue;
            if (type == QEvent::MouseMove) {
                r->touchMoved(pos, now);
                if (r && r->m_tracking && r->isActive() && r->m_cancelsTouches) eat = true;
            } else {
                // Read before touchEnded(), which changes the state. A running pan therefore eats
                // its release, while a tap, still undecided until now, lets it through and a
                // button below is clicked as usual.
                const bool wasActive = r->isActive();
                // Cleared first, so a cancel() from within the action returns at once and no
                // Cancelled follows the Ended.
                r->m_tracking = false;
                r->touchEnded(pos, now);
                if (wasActive && r && r->m_cancelsTouches) eat = true;
            }
        }
        if (eat && type == QEvent::MouseMove) cancelPressTarget();
        if (type == QEvent::MouseButtonRelease) {
            // The widget will not see the eaten release, so it needs the far one to let go; if an
            // eaten move already sent it, m_cancelSent prevents a second.
            if (eat) cancelPressTarget();
            m_pressTarget = nullptr;
        }
        return eat;
    }

    void stopTracking(GestureRecognizer* r)
    {
        r->m_tracking = false;
        r->touchCancelled();
    }

    std::vector<QPointer<GestureRecognizer>> m_recognizers;
    // Guarded, as the pressed widget may be deleted during the touch.
    QPointer<QWidget> m_pressTarget;
    bool m_installed = false;
    bool m_synthetic = false;
    bool m_cancelSent = false;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastGlobal;
    bool m_lastEaten = false;
};

// --- GestureRecognizer ---

GestureRecognizer::GestureRecognizer(QWidget* view) : QObject(view), m_view(view)
{
    // The view is the QObject parent and deletes the recogniser with itself; the destructor then
    // leaves the arena.
    GestureArena::shared().add(this);
}

GestureRecognizer::~GestureRecognizer()
{
    GestureArena::shared().remove(this);
}

void GestureRecognizer::setEnabled(bool on)
{
    if (m_enabled == on) return;
    // Disabling during a touch ends it, and a running gesture reports Cancelled. Enabling takes
    // effect at the next press, where tracking starts.
    if (!on) cancel();
    m_enabled = on;
}

QPointF GestureRecognizer::locationIn(const QWidget* w) const
{
    // m_location is in window coordinates, hence the way through global ones; without a widget it
    // is returned unconverted.
    if (!w || !m_view) return m_location;
    const QWidget* top = m_view->window();
    return w->mapFromGlobal(top->mapToGlobal(m_location));
}

bool GestureRecognizer::shouldRecognizeSimultaneouslyWith(GestureRecognizer& other)
{
    return m_simultaneous ? m_simultaneous(*this, other) : false;
}

void GestureRecognizer::cancel()
{
    if (!m_tracking) return;
    m_tracking = false;
    touchCancelled();
}

void GestureRecognizer::touchCancelled()
{
    // The action hears of a cancellation only if the gesture was running; an undecided one fails
    // silently. The reset comes last, so a pan's samples are still there while the action runs.
    if (isActive()) transition(State::Cancelled);
    else m_state = State::Failed;
    resetTracking();
}

bool GestureRecognizer::transition(State s)
{
    // The recogniser's own callback is asked before the arena because mayBegin() fails rivals, and
    // a gesture that refuses itself must not stop others. Taps and swipes go straight to Ended, so
    // they skip both questions.
    if (s == State::Began && ((m_shouldBegin && !m_shouldBegin(*this)) || !GestureArena::shared().mayBegin(this))) {
        m_tracking = false;
        m_state = State::Failed;
        resetTracking();
        return false;
    }
    m_state = s;
    if (m_action) {
        auto action = m_action; // the action may replace itself or delete the view
        action(*this);
    }
    return true;
}

// --- Tap ---

void TapGestureRecognizer::touchBegan(QPointF pos, qint64)
{
    m_start = pos;
    m_failed = false;
}

void TapGestureRecognizer::touchMoved(QPointF pos, qint64)
{
    setLocation(pos);
    // The failure sticks: a finger that strays too far and comes back makes no tap.
    if (QLineF(m_start, pos).length() > kMaxMovement) m_failed = true;
}

void TapGestureRecognizer::touchEnded(QPointF pos, qint64)
{
    setLocation(pos);
    // The distance is measured again because the release may lie further away than the last move
    // seen.
    if (m_failed || QLineF(m_start, pos).length() > kMaxMovement) {
        setFailedQuietly();
        return;
    }
    transition(State::Ended);
}

// --- Swipe ---

void SwipeGestureRecognizer::touchBegan(QPointF pos, qint64 nowMs)
{
    m_start = pos;
    m_startMs = nowMs;
}

void SwipeGestureRecognizer::touchMoved(QPointF pos, qint64)
{
    setLocation(pos);
}

void SwipeGestureRecognizer::touchEnded(QPointF pos, qint64 nowMs)
{
    setLocation(pos);
    const QPointF d = pos - m_start;
    const double distance = std::hypot(d.x(), d.y());
    // The speed is the average over the whole touch, so a long hold before a flick lowers it; at
    // least 1 ms is counted to avoid dividing by zero. Moving by (-120, 50) in 200 ms is a
    // distance of 130 at 650 per second, to the left. Equal parts count as horizontal, and y grows
    // downwards.
    const double seconds = std::max<qint64>(1, nowMs - m_startMs) / 1000.0;
    Direction dir;
    if (std::abs(d.x()) >= std::abs(d.y())) dir = d.x() > 0 ? Right : Left;
    else dir = d.y() > 0 ? Down : Up;
    if (distance < kMinDistance || distance / seconds < kMinVelocity || !m_allowed.testFlag(dir)) {
        setFailedQuietly();
        return;
    }
    // Stored before the transition, so the action can read the direction.
    m_recognized = dir;
    transition(State::Ended);
}

// --- Pan ---

void PanGestureRecognizer::resetTracking()
{
    m_samples.clear();
}

void PanGestureRecognizer::addSample(QPointF pos, qint64 nowMs)
{
    m_samples.push_back({pos, nowMs});
    // Keep what the velocity needs (and one sample before the window).
    while (m_samples.size() > 2 && m_samples[1].ms < nowMs - kVelocityWindowMs) m_samples.erase(m_samples.begin());
}

QPointF PanGestureRecognizer::velocityInWindow() const
{
    // Measures from the oldest sample inside the window to the newest. Were the window 100 ms,
    // samples at 120 and 200 ms lying 40 apart would give 40 / 0.08 = 500 per second. A finger
    // that rests longer than the window before lifting leaves only the release sample inside,
    // which gives zero.
    if (m_samples.size() < 2) return {};
    const Sample& last = m_samples.back();
    const Sample* first = nullptr;
    for (const Sample& s : m_samples) {
        if (s.ms >= last.ms - kVelocityWindowMs) {
            first = &s;
            break;
        }
    }
    if (!first || last.ms <= first->ms) return {};
    const double seconds = double(last.ms - first->ms) / 1000.0;
    return (last.pos - first->pos) / seconds;
}

void PanGestureRecognizer::touchBegan(QPointF pos, qint64 nowMs)
{
    m_start = pos;
    // A pan that ended normally keeps its samples, so the new touch must drop them or its velocity
    // could mix both.
    m_samples.clear();
    addSample(pos, nowMs);
}

void PanGestureRecognizer::touchMoved(QPointF pos, qint64 nowMs)
{
    setLocation(pos);
    // Added before the transition, so the action finds this move in the velocity.
    addSample(pos, nowMs);
    if (state() == State::Possible) {
        // The move that reaches the distance reports Began, and Changed starts with the next one.
        // If the start is refused, tracking stops and the rest of the touch is ignored.
        if (QLineF(m_start, pos).length() >= kMinimumDistance) transition(State::Began);
    } else if (isActive()) {
        transition(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(QPointF pos, qint64 nowMs)
{
    setLocation(pos);
    addSample(pos, nowMs);
    if (isActive()) transition(State::Ended);
    else setFailedQuietly();
}

} // namespace rwa
