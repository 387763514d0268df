/*
 * Runs tasks once the user has been quiet for a given time and no animation runs. An event filter
 * on the application stamps the time of the last input, and each wait is a map entry that look()
 * checks from a one-shot scheduler task. A check either drops the wait, books the next check or
 * runs the task, so a wait has at most one check pending.
 */
#include "platform/views/MemberIdle.h"

#include "platform/core/Scheduler.h"
#include "platform/views/Animation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <map>

namespace rwa::MemberIdle {

namespace {

// How often a wait looks again while an animation runs.
constexpr qint64 kAnimationPollMs = 50;

bool isInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::MouseMove:
        // A drag; a pointer only passing over the window is not the member acting.
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

class InputWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the time is noted; the event goes on to its receiver.
        if (isInput(event)) noteActivity();
        return QObject::eventFilter(watched, event);
    }
};

struct Wait {
    qint64 quietMs = 0;
    std::function<void()> task;
    std::function<bool()> allowed;
    QPointer<QObject> context;
    // A QPointer is null both when no context was given and when it has been destroyed; this flag
    // tells the two apart.
    bool hasContext = false;
    Scheduler::TaskId check = 0;
};

struct State {
    bool watching = false;
    qint64 lastInput = 0;
    WaitId nextId = 1;
    std::map<WaitId, Wait> waits;
};

State& state()
{
    // Never deleted, so it stays usable while other statics are torn down at exit.
    static auto* s = new State();
    return *s;
}

void look(WaitId id);

void lookAgainIn(WaitId id, qint64 ms)
{
    auto it = state().waits.find(id);
    if (it == state().waits.end()) return;
    it->second.check = Scheduler::shared().after(std::max<qint64>(1, ms), [id] { look(id); });
}

void look(WaitId id)
{
    auto it = state().waits.find(id);
    if (it == state().waits.end()) return;
    Wait& wait = it->second;
    wait.check = 0;
    if (wait.hasContext && !wait.context) {
        state().waits.erase(it);
        return;
    }
    if (Animation::runningCount() > 0) return lookAgainIn(id, kAnimationPollMs);
    // Sleeps just for the rest: a wait of 2000 ms with 500 ms quiet looks again in 1500. Input in
    // between only makes that check book another.
    if (const qint64 quiet = quietMs(); quiet < wait.quietMs) return lookAgainIn(id, wait.quietMs - quiet);
    // Asked last, once the quiet time is reached. A refusal waits at least 50 ms, so a wait with
    // quiet time 0 does not spin.
    if (wait.allowed && !wait.allowed()) return lookAgainIn(id, std::max(wait.quietMs, kAnimationPollMs));
    // Moved out and its entry erased before the call: the task may add or cancel waits, and
    // isWaiting() is already false for it.
    const std::function<void()> task = std::move(wait.task);
    state().waits.erase(it);
    task();
}

} // namespace

void watch()
{
    State& s = state();
    if (s.watching) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    s.watching = true;
    // Quiet time counts from here, not from clock zero, so the first wait still lasts its full
    // time.
    s.lastInput = Scheduler::shared().nowMs();
    app->installEventFilter(new InputWatch(app));
}

void noteActivity()
{
    state().lastInput = Scheduler::shared().nowMs();
}

qint64 quietMs()
{
    return std::max<qint64>(0, Scheduler::shared().nowMs() - state().lastInput);
}

bool isIdle(qint64 quiet)
{
    return Animation::runningCount() == 0 && quietMs() >= quiet;
}

WaitId whenIdle(qint64 quiet, std::function<void()> task, std::function<bool()> allowed, QObject* context)
{
    // Ids start at 1, so 0 means that nothing was queued.
    if (!task) return 0;
    watch();
    State& s = state();
    const WaitId id = s.nextId++;
    Wait wait;
    wait.quietMs = std::max<qint64>(0, quiet);
    wait.task = std::move(task);
    wait.allowed = std::move(allowed);
    wait.context = context;
    wait.hasContext = context != nullptr;
    s.waits.emplace(id, std::move(wait));
    // Looked at in a later turn, never within the caller.
    lookAgainIn(id, 0);
    return id;
}

void cancel(WaitId id)
{
    auto it = state().waits.find(id);
    if (it == state().waits.end()) return;
    // The booked check goes first, while the entry still holds its id.
    Scheduler::shared().cancel(it->second.check);
    state().waits.erase(it);
}

bool isWaiting(WaitId id)
{
    return state().waits.count(id) > 0;
}

} // namespace rwa::MemberIdle
