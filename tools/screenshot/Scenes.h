#pragma once
// Scenes for the offscreen screenshot tool: each scene builds a screen or a view
// in a phone-sized rwa::Window and the tool saves what the window shows as a PNG.
//
// A scene registers itself from any .cpp file under tools/screenshot/:
//
//     RWA_SCENE("nav.pushed") {
//         window->setRootViewController(...);   // `window` is the rwa::Window*
//         return window;                         // or a widget to place in it, or nullptr
//     }
//
// A returned widget without a parent is placed at the window's top-left corner.
// Scenes run under a virtual clock: animations and delays move only when a scene
// advances it (shots::clock().advance(ms)), so every shot is the same every time.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Scheduler.h"

namespace rwa {
class Window;
}

namespace rwa::shots {

using SceneFunction = std::function<QWidget*(rwa::Window* window)>;

struct Scene {
    QString name;
    SceneFunction make;
};

class SceneRegistry {
public:
    static SceneRegistry& shared();
    void add(const QString& name, SceneFunction make);
    const Scene* find(const QString& name) const;
    QStringList names() const; // sorted
private:
    std::vector<Scene> m_scenes;
};

struct SceneRegistrar {
    SceneRegistrar(const char* name, SceneFunction make)
    {
        SceneRegistry::shared().add(QString::fromUtf8(name), std::move(make));
    }
};

// The run's virtual clock.
VirtualClock& clock();
// Lets queued events and zero-delay work run.
void settle();

// Mouse input on a window, as a finger would give it (times on the virtual clock).
void press(QWidget* window, QPoint at);
void moveTo(QWidget* window, QPoint to, int afterMs = 20);
void release(QWidget* window, QPoint at);

} // namespace rwa::shots

#define RWA_SCENE_CAT2(a, b) a##b
#define RWA_SCENE_CAT(a, b) RWA_SCENE_CAT2(a, b)
#define RWA_SCENE(name)                                                                                                          \
    static QWidget* RWA_SCENE_CAT(rwaScene_, __LINE__)(rwa::Window * window);                                                    \
    static const ::rwa::shots::SceneRegistrar RWA_SCENE_CAT(rwaSceneReg_, __LINE__)(name, &RWA_SCENE_CAT(rwaScene_, __LINE__));  \
    static QWidget* RWA_SCENE_CAT(rwaScene_, __LINE__)([[maybe_unused]] rwa::Window * window)
