#pragma once
// The one thread the sample pictures are drawn on.
//
// Qt keeps font engines per thread, and makes a thread's first engine of a face (the
// face's file opened and parsed: 25-50 ms for the Chinese collection) while holding
// the font database's process-wide lock, which every text laid out on any thread takes
// too. When the double runs inside the app, each new server thread that drew a labelled
// picture made its own engines under that lock, and the app's main thread, laying out
// the texts of the screen that asked for the picture, waited for it. Drawn here, a face
// is made once per process; a later picture takes the lock only for a moment.
#include <functional>
#include <string>
#include <thread>

namespace rwa::dbl {

// Runs `draw` on the painter thread (started on first use) and returns what it made;
// the caller waits. A call from the painter thread itself runs `draw` at once.
std::string drawOnPainterThread(const std::function<std::string()>& draw);

// The painter thread, or a default id when none runs (tests).
std::thread::id painterThreadId();

// Ends the painter thread once the pictures asked of it are drawn (the next call
// starts a new one). Done by itself when the application object goes, so the thread's
// font engines are released while Qt's font database still stands, and at exit.
void stopPainterThread();

} // namespace rwa::dbl
