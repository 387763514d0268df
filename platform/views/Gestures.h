#pragma once
// Touch gestures on widgets, driven by the mouse: tap, swipe and pan recognisers.
//
// A recogniser is attached to a view and sees every press that lands on that view or
// on anything inside it (the hit test is made on the top-level window, so a press on
// a button inside the view counts), plus the moves and the release that follow. It
// works in window coordinates. While a continuous recogniser (pan) runs, it takes the
// moves and the release for itself and the widget that got the press is told to let
// go, as a touch is cancelled on a phone. Which of several recognisers of one window
// wins follows the delegate answers: the first to begin wins unless both may run
// simultaneously.
//
// Times come from the scheduler's clock, so tests drive velocities with the virtual
// clock: advance it between mouse moves.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace rwa {

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    Q_ENUM(State)

    explicit GestureRecognizer(QWidget* view);
    ~GestureRecognizer() override;

    QWidget* view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // Where the touch is now, in the coordinates of the view's top-level window.
    QPointF locationInWindow() const { return m_location; }
    QPointF locationIn(const QWidget* w) const;

    // The target: runs at every state change that the recogniser reports.
    void setAction(std::function<void(GestureRecognizer&)> action) { m_action = std::move(action); }
    // Delegate answers; both are optional (default: take every touch, never simultaneous).
    void setShouldReceiveTouch(std::function<bool(GestureRecognizer&, QPointF windowPos)> f) { m_shouldReceive = std::move(f); }
    void setShouldRecognizeSimultaneously(std::function<bool(GestureRecognizer&, GestureRecognizer& other)> f)
    {
        m_simultaneous = std::move(f);
    }
    // Asked when the gesture would begin (a pan once it moved far enough); false fails
    // it, so another recogniser of the same touch may take it.
    void setShouldBegin(std::function<bool(GestureRecognizer&)> f) { m_shouldBegin = std::move(f); }
    bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& other);

    // Whether a running recogniser takes the touch's events from the widgets (default yes).
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouches = on; }

    // Stops a running gesture: a pan reports Cancelled.
    void cancel();

    bool isActive() const { return m_state == State::Began || m_state == State::Changed; }
    bool isTracking() const { return m_tracking; }

protected:
    // Touch phases, in window coordinates; `nowMs` is the scheduler's clock.
    virtual void touchBegan(QPointF pos, qint64 nowMs) = 0;
    virtual void touchMoved(QPointF pos, qint64 nowMs) = 0;
    virtual void touchEnded(QPointF pos, qint64 nowMs) = 0;
    virtual void touchCancelled();
    virtual void resetTracking() {}

    // Reports a state: runs the action; Began is refused (Failed) when another
    // recogniser of the window already runs and the two may not run together.
    bool transition(State s);
    void setLocation(QPointF p) { m_location = p; }
    void setFailedQuietly() { m_state = State::Failed; }

private:
    friend class GestureArena;
    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    QPointF m_location;
    bool m_enabled = true;
    bool m_tracking = false;
    bool m_cancelsTouches = true;
    std::function<void(GestureRecognizer&)> m_action;
    std::function<bool(GestureRecognizer&, QPointF)> m_shouldReceive;
    std::function<bool(GestureRecognizer&, GestureRecognizer&)> m_simultaneous;
    std::function<bool(GestureRecognizer&)> m_shouldBegin;
};

// A touch that goes down and up without moving far: Ended once, on the release.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kMaxMovement = 10.0;

protected:
    void touchBegan(QPointF pos, qint64 nowMs) override;
    void touchMoved(QPointF pos, qint64 nowMs) override;
    void touchEnded(QPointF pos, qint64 nowMs) override;

private:
    QPointF m_start;
    bool m_failed = false;
};

// A fast stroke in one of the allowed directions: Ended once, on the release.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    Q_DECLARE_FLAGS(Directions, Direction)
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kMinDistance = 50.0;
    static constexpr double kMinVelocity = 300.0; // points per second

    void setDirections(Directions d) { m_allowed = d; }
    Directions directions() const { return m_allowed; }
    Direction recognizedDirection() const { return m_recognized; }

protected:
    void touchBegan(QPointF pos, qint64 nowMs) override;
    void touchMoved(QPointF pos, qint64 nowMs) override;
    void touchEnded(QPointF pos, qint64 nowMs) override;

private:
    QPointF m_start;
    qint64 m_startMs = 0;
    Directions m_allowed = Right;
    Direction m_recognized = Right;
};

// A drag: Began once the touch moved kMinimumDistance, Changed on every move, Ended
// on the release (Cancelled when cancelled). Translation runs from the press point.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kMinimumDistance = 10.0;
    static constexpr qint64 kVelocityWindowMs = 100; // velocity: the motion over the last 100 ms

    QPointF translationInWindow() const { return locationInWindow() - m_start; }
    QPointF velocityInWindow() const; // points per second
    QPointF startInWindow() const { return m_start; }
    void setTranslation(QPointF t) { m_start = locationInWindow() - t; }

protected:
    void touchBegan(QPointF pos, qint64 nowMs) override;
    void touchMoved(QPointF pos, qint64 nowMs) override;
    void touchEnded(QPointF pos, qint64 nowMs) override;
    void resetTracking() override;

private:
    void addSample(QPointF pos, qint64 nowMs);
    struct Sample {
        QPointF pos;
        qint64 ms;
    };
    QPointF m_start;
    std::vector<Sample> m_samples;
};

} // namespace rwa
Q_DECLARE_OPERATORS_FOR_FLAGS(rwa::SwipeGestureRecognizer::Directions)
