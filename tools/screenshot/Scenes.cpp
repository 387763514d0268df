/*
 * Keeps the scenes in one process-wide registry, filled by the RWA_SCENE registrars before main
 * starts, and gives them a shared virtual clock and finger-like mouse input. The input helpers
 * share one timestamp and one held-button state, so a gesture must run press, moves, release. The
 * scenes at the end put a navigation stack in the window and leave it at rest, halfway through a
 * push or under a drag, for the tool to grab.
 */
#include "tools/screenshot/Scenes.h"

#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/Window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace rwa::shots {

SceneRegistry& SceneRegistry::shared()
{
    // Built on first use, because registrars in other source files call this during static
    // initialization, whose order between files is not fixed.
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::add(const QString& name, SceneFunction make)
{
    // A name that is already registered gets the new function in place, so names() lists it once.
    for (Scene& s : m_scenes) {
        if (s.name == name) {
            s.make = std::move(make);
            return;
        }
    }
    m_scenes.push_back({name, std::move(make)});
}

// The pointer leads into the vector, so a later add may leave it dangling; an unknown name gives
// nullptr.
const Scene* SceneRegistry::find(const QString& name) const
{
    for (const Scene& s : m_scenes)
        if (s.name == name) return &s;
    return nullptr;
}

QStringList SceneRegistry::names() const
{
    QStringList out;
    for (const Scene& s : m_scenes) out << s.name;
    std::sort(out.begin(), out.end());
    return out;
}

VirtualClock& clock()
{
    static VirtualClock c;
    return c;
}

void settle()
{
    // An event may start zero-delay work and that work may post events again, so the two are run
    // in turn; a chain longer than three rounds is not run to its end.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        clock().flush();
    }
}

namespace {
quint64 g_timestamp = 1000;
Qt::MouseButtons g_buttons = Qt::NoButton;

void send(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(at), window->mapToGlobal(QPointF(at)), button, g_buttons, Qt::NoModifier);
    e.setTimestamp(g_timestamp += 20);
    QCoreApplication::sendEvent(window, &e);
}
} // namespace

void press(QWidget* window, QPoint at)
{
    // Set before sending: in Qt a press event's buttons() already includes the pressed button,
    // while a release event's no longer does.
    g_buttons = Qt::LeftButton;
    send(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

void moveTo(QWidget* window, QPoint to, int afterMs)
{
    // Time moves first, so timers due within the step run before the finger arrives.
    clock().advance(afterMs);
    send(window, QEvent::MouseMove, to, Qt::NoButton);
}

void release(QWidget* window, QPoint at)
{
    g_buttons = Qt::NoButton;
    send(window, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

} // namespace rwa::shots

// --- the navigation stack ---

namespace {

using namespace rwa;

// A sample pushed screen: the base screen's look with a few lines of content.
class SampleScreen : public OneBaseViewController {
public:
    SampleScreen(QString title, QString text, bool editable) : m_text(std::move(text)), m_editable(editable) { setTitle(title); }

protected:
    void viewDidLoad() override
    {
        OneBaseViewController::viewDidLoad();
        if (!m_editable) hiderightItem();
        auto* label = new QLabel(m_text, view());
        label->setObjectName(QStringLiteral("sampleText"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(20, 64 + 40, view()->width() - 40, 200);
        QFont f = label->font();
        f.setPixelSize(17);
        label->setFont(f);
    }

private:
    QString m_text;
    bool m_editable;
};

// A root screen with a coloured block, so the screenshot under a drag is easy to see.
class SampleRoot : public ViewController {
protected:
    void viewDidLoad() override
    {
        auto* block = new QLabel(QStringLiteral("约会"), view());
        block->setAlignment(Qt::AlignCenter);
        block->setStyleSheet(QStringLiteral("background:#f7aaa5;color:white;font-size:28px;border-radius:12px;"));
        block->setGeometry(40, 160, view()->width() - 80, 220);
    }
};

ATNavigationController* sampleStack(Window* window, bool editable)
{
    auto* nav = ATNavigationController::createAppNavigationController(new SampleRoot());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(new SampleScreen(QStringLiteral("设置"), QStringLiteral("A pushed base screen"), editable), false);
    return nav;
}

} // namespace

RWA_SCENE("nav.root")
{
    auto* nav = ATNavigationController::createAppNavigationController(new SampleRoot());
    window->setRootViewController(nav);
    return window;
}

RWA_SCENE("nav.pushed-base-screen")
{
    sampleStack(window, false);
    return window;
}

RWA_SCENE("nav.pushed-base-screen-edit")
{
    sampleStack(window, true);
    return window;
}

RWA_SCENE("nav.push-sliding")
{
    auto* nav = ATNavigationController::createAppNavigationController(new SampleRoot());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    shots::settle();
    nav->pushViewController(new SampleScreen(QStringLiteral("设置"), QStringLiteral("Sliding in"), false), true);
    // Stops at half the transition; the tool only settles before it grabs, which does not advance
    // the clock to the end of the slide.
    shots::clock().advance(NavigationController::kTransitionMs / 2);
    return window;
}

RWA_SCENE("nav.drag-back-midway")
{
    sampleStack(window, false);
    shots::settle();
    // A finger from the left edge to about the middle of the screen, still down.
    const int y = window->height() / 2;
    shots::press(window, QPoint(20, y));
    // Eight moves, x = 40 to 180, take 160 ms in all. No release follows, so the drag is still
    // open when the picture is taken.
    for (int x = 40; x <= 180; x += 20) shots::moveTo(window, QPoint(x, y));
    return window;
}
