#pragma once
// One screen of a class made ahead: its view loaded and polished on an idle turn before
// any such screen shows (the launch screen's, see the first screens' warm-up), so that
// the turn that first shows one does not build it. take() hands that one out once; the
// others are made on the spot, as before. A screen made ahead is the same as one made on
// the spot: plain construction, its view loaded as its first use would load it.
#include <QPointer>
#include <QWidget>

namespace rwa {

template <class Screen>
class MadeAhead {
public:
    static void make()
    {
        QPointer<Screen>& screen = slot();
        if (screen) return;
        screen = new Screen();
        screen->view()->ensurePolished();
    }
    // The screen made ahead, else a new one.
    static Screen* take()
    {
        Screen* screen = slot().data();
        slot() = nullptr;
        return screen ? screen : new Screen();
    }
    // The screen made ahead that waits to be taken, if any.
    static Screen* waiting() { return slot().data(); }

private:
    static QPointer<Screen>& slot()
    {
        static QPointer<Screen> screen;
        return screen;
    }
};

} // namespace rwa
