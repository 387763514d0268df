#pragma once
// View animations driven by rwa::Scheduler: every frame and the last step run as
// scheduler tasks, so tests move them forward with the virtual clock. An
// animation belongs to the object it animates and ends (without its completion)
// when that object goes.
//
// Besides the generic timeline there are the usual view animations: opacity
// (through a QGraphicsOpacityEffect), frame (geometry in fractional points, see
// frameOf/setFrame) and a key-frame scale about the view's centre.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "platform/core/Scheduler.h"

namespace rwa {

enum class AnimationCurve { Linear, EaseInOut, EaseIn, EaseOut };

class Animation : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(double progress)>;     // eased progress, 0 .. 1
    using Completion = std::function<void(bool finished)>; // false: stopped early

    static constexpr qint64 kFrameMs = 16;

    // Starts a timeline of `durationMs` on the shared scheduler. The first frame
    // comes one frame interval after the call, the last (progress 1) exactly at the
    // end; then `done(true)` runs and the animation deletes itself.
    static Animation* start(QObject* owner, qint64 durationMs, AnimationCurve curve, Step step, Completion done = {});

    // Fades `view` from its current opacity to `to`.
    static Animation* opacity(QWidget* view, double to, qint64 durationMs, AnimationCurve curve = AnimationCurve::EaseInOut,
                              Completion done = {});
    // Moves/resizes `view` from its current frame to `to`.
    static Animation* frame(QWidget* view, const QRectF& to, qint64 durationMs, AnimationCurve curve = AnimationCurve::EaseInOut,
                            Completion done = {});
    // Scales `view` about its centre through the key-frame `values` (evenly spaced in time).
    static Animation* keyframeScale(QWidget* view, const QList<double>& values, qint64 durationMs,
                                    AnimationCurve curve = AnimationCurve::Linear, Completion done = {});

    ~Animation() override;

    // Stops where it is; the completion runs with false.
    void stop();
    bool isRunning() const { return m_running; }
    qint64 durationMs() const { return m_duration; }
    // How many animations run now, in the whole app.
    static int runningCount();
    // Marks this animation as a screen coming or going (a push, a pop, a presentation, a
    // dismissal): while it runs the app's windows take no press of the mouse, as a phone
    // takes no touch during a transition, so a double click acts once.
    void holdTaps();
    // Whether such an animation runs now.
    static bool tapsHeld();

    static double ease(AnimationCurve curve, double t);
    // Value of key-frame `values` at time fraction t (0 .. 1).
    static double keyframeValue(const QList<double>& values, double t);

private:
    Animation(QObject* owner, qint64 durationMs, AnimationCurve curve, Step step, Completion done);
    void tick();
    void finish(bool finished);
    void setRunning(bool running);

    qint64 m_duration = 0;
    qint64 m_start = 0;
    AnimationCurve m_curve = AnimationCurve::Linear;
    Step m_step;
    Completion m_done;
    Scheduler::TaskId m_frameTask = 0;
    Scheduler::TaskId m_endTask = 0;
    bool m_running = false;
    bool m_holdsTaps = false;
};

// The view's opacity (1 without an opacity effect) and its setter.
double opacityOf(const QWidget* view);
void setOpacity(QWidget* view, double opacity);

// A view's frame in its parent's coordinates in fractional points: the last one
// set through setFrame while the widget still sits on it, else its geometry.
QRectF frameOf(const QWidget* view);
void setFrame(QWidget* view, const QRectF& frame);

// The scale a key-frame scale animation has applied (1 when none runs).
double scaleOf(const QWidget* view);

} // namespace rwa
