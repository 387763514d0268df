// Demo roads: scripted walks through the app against the embedded service double,
// for the run command. Offscreen (no display) a road writes a PNG of every screen
// it passes; with a display the same road plays in the window.
//
//   rwa_app --road <name>      walks that road (names: rwa_app --roads)
//   rwa_app --open <class>     signs the sample member in and opens that screen
//   RWA_SHOTS_DIR=<dir> rwa_app   walks the default roads, one after the other
//
// A road lives in its own file in this folder and is listed in Roads.cpp.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace rwa {

class Window;
class ViewController;
class TabBarController;
class GuideViewController;

class EmbeddedService;

class DemoRoad {
public:
    DemoRoad(Window* window, EmbeddedService* service, QString shotsDir, QString roadName);

    Window* window() const { return m_window; }
    // The embedded service and its sample data (never null); when the app talks to
    // another service it is not running, and its hooks find no sample world.
    EmbeddedService* service() const { return m_service; }
    bool offscreen() const { return !m_shotsDir.isEmpty(); }

    // Lets the app run (events, timers, replies) for `ms` milliseconds.
    static void settle(int ms);
    // Runs the app until `done` holds or `ms` have passed; returns done().
    static bool waitUntil(const std::function<bool()>& done, int ms);
    // A touch on the middle of a view, as the window delivers it.
    static void tap(QWidget* view);

    // Saves what the window shows as "<road>-<NN>-<name>.png" (offscreen only; with a
    // display it pauses a moment so a person can follow). Returns false on a write error.
    bool shoot(const QString& name);
    // Reports why the road stopped; returns false.
    bool fail(const QString& what);

    // The screen on top: the presented one over the root, else the top of a navigation
    // stack (the selected tab's, under a tab bar).
    ViewController* topViewController() const;
    template <class T>
    T* top() const
    {
        return qobject_cast<T*>(topViewController());
    }
    // Waits until the screen on top is a T (and on screen), then returns it; null on time-out.
    template <class T>
    T* waitForTop(int ms = 6000)
    {
        T* found = nullptr;
        waitUntil(
            [&] {
                found = top<T>();
                return found != nullptr;
            },
            ms);
        if (found) settle(400); // its push or presentation has finished
        return found;
    }

    // Gets to the landing screen from the launch (skipping the advertisement).
    GuideViewController* toLanding(bool shootOnTheWay = false);
    // Signs the sample member in by phone from wherever the app is; returns the tab bar.
    TabBarController* toTabBar(bool shootOnTheWay = false);

private:
    Window* m_window;
    EmbeddedService* m_service;
    QString m_shotsDir;
    QString m_roadName;
    int m_shot = 0;
};

struct DemoRoadEntry {
    QString name;
    QString description;
    std::function<bool(DemoRoad&)> walk;
    bool inDefaultRun = false; // walked, in listing order, by the plain offscreen run
};

// Every road, in the order Roads.cpp lists them.
const QList<DemoRoadEntry>& demoRoads();
void addDemoRoad(DemoRoadEntry entry);

// `--open <class>`: the sample member's tab bar with that screen shown over it (a screen
// that is a tab root selects its tab; one that shows one thing, such as a date, is
// reached through its list with the first one tapped). OpenScreen.cpp.
bool openScreenForSampleMember(DemoRoad& road, const QString& className);

} // namespace rwa
