#pragma once
// Waiting, as a member does, for the HUDs over a window to go.
#include "foundation/ui/HUDView.h"
#include "platform/core/Scheduler.h"
#include "tests/support/TestEnv.h"

#include <QWidget>

namespace rwa::test {

// A HUD covers the window and takes the taps there until it has faded: the clock moves on
// a tenth of a second at a time until none is left. Returns whether they went.
inline bool hudsGone(QWidget* window, VirtualClock& clock)
{
    return waitFor(
        [&] {
            clock.advance(100);
            return HUDView::allIn(window).isEmpty();
        },
        5000);
}

} // namespace rwa::test
