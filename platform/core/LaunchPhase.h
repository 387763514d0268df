#pragma once
// Work the app's first frame does not need (the network monitor's system backend and
// its D-Bus probe, the launch screen's store) waits until that frame is painted, so the
// launch screen shows as early as it can. The start-up holds such work with
// holdUntilFirstFrame() before it shows the window and releases it with
// markFirstFrame() once the window has painted; without a hold (tests, tools) the work
// runs at once, as it always did.
#include <QObject>
#include <functional>

namespace rwa {

class LaunchPhase {
public:
    // A window that has not painted does not hold the work longer than this.
    static constexpr qint64 kFirstFrameGuardMs = 2000;

    static void holdUntilFirstFrame();
    static void markFirstFrame();
    static bool isHolding();
    // Runs `work` now when nothing holds, else on the main queue after the first frame,
    // in the order given; dropped when `context` (if given) is gone by then.
    static void afterFirstFrame(std::function<void()> work, QObject* context = nullptr);
    // Writes "first frame out at <ns>" (the monotonic clock) to the standard output: the
    // cold-start bench times a start up to that line, the teardown left out.
    static void writeFirstFrameStamp();
};

} // namespace rwa
