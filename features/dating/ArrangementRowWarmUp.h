#pragma once
// The first row of a kind an arrangement list shows costs far more than the next: its
// fonts at their sizes (the system face and its Chinese fallback, the icon font, the
// footer's mixed face) get their font engines, shaping tables and glyph caches, and its
// pictures are decoded. Those caches belong to the thread that draws, so no worker can
// fill them for the main thread. Once a list screen has shown, this draws one row of
// each kind off screen, one kind a frame apart on the scheduler's clock, so that a kind
// scrolling into view later finds everything it draws ready. The pictures the rows
// share are decoded on a worker meanwhile.
//
// It runs once in the process; a screen that goes away before it ends stops it, and
// the next list screen carries on where it stopped.
#include <QObject>

namespace rwa {

class ArrangementRowWarmUp {
public:
    // Time between two kinds: one frame, so the frames in between stay short.
    static constexpr qint64 kStepMs = 16;
    // Starts the warm-up (if it did not run yet) on `screen`'s lifetime.
    static void start(QObject* screen);
    // Kinds drawn so far, and how many there are.
    static int stepsDone();
    static int stepCount();
    // The longest a step has taken on the main thread, in ms (each must fit in a frame).
    static double longestStepMs();
    // Which step that was (0 is the first), and the main thread's processor time in it.
    static int longestStep();
    static double longestStepCpuMs();
};

} // namespace rwa
