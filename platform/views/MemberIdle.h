#pragma once
// Whether the member is idle: no input (pointer buttons, dragging, the wheel, keys,
// touches) for a while and no animation running (a transition, a view's motion). Work
// that holds the main thread longer than a frame in one piece it cannot cut (the web
// engine's start) waits for such a moment, so that it lands while the member reads
// rather than while they act or watch something move. Times are on the scheduler's
// clock (virtual in tests).
#include <QObject>

#include <functional>

namespace rwa::MemberIdle {

// Starts watching the application's input (the first call; later calls do nothing).
// Quiet is counted from this call until the first input.
void watch();
// Counts as input now: an action that reaches the app without an input event (a
// button pressed by the app's own code on the member's behalf).
void noteActivity();
// Milliseconds since the last input (or since watch()).
qint64 quietMs();
// Whether no input came for `quietMs` and no animation runs.
bool isIdle(qint64 quietMs);

// Runs `task` (once) as soon as the member has been idle for `quietMs` and `allowed`
// (when given) says yes; until then it looks again when the quiet can first have
// lasted long enough, or every 50 ms while an animation runs. With a `context`, the
// wait ends with that object. Returns an id for cancel().
using WaitId = quint64;
WaitId whenIdle(qint64 quietMs, std::function<void()> task, std::function<bool()> allowed = {}, QObject* context = nullptr);
void cancel(WaitId id);
bool isWaiting(WaitId id);

} // namespace rwa::MemberIdle
