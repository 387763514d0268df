// Offscreen screenshots of the app's screens and views in a phone-sized window.
//
//   rwa_screenshot <scene> <out.png>
//   rwa_screenshot --all <dir>        every scene as <dir>/<scene>.png
//   rwa_screenshot --list
#include "foundation/ui/IconFont.h"
#include "platform/core/AppPaths.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

// In sanitizer builds: the web engine's own library frees some of its objects through
// a base of another size; the sanitizer is told not to stop the run there.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

int usage()
{
    std::fprintf(stderr, "usage: rwa_screenshot <scene> <out.png> | --all <dir> | --list\n");
    return 2;
}

bool render(const rwa::shots::Scene& scene, const QString& path)
{
    auto* window = new rwa::Window();
    QWidget* shown = scene.make ? scene.make(window) : nullptr;
    if (shown && shown != window && !shown->parentWidget()) {
        shown->setParent(window);
        shown->move(0, 0);
        shown->show();
    }
    window->makeKeyAndVisible();
    rwa::shots::settle();
    const QImage image = window->grab().toImage();
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s -> %s\n", qPrintable(scene.name), qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("RWA_CREDENTIALS")) qputenv("RWA_CREDENTIALS", "memory");
    // Web view scenes: the engine without a GPU or a sandbox, shared GL contexts set
    // before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Scenes never touch the member's real data.
    QTemporaryDir data;
    rwa::AppPaths::setDataDirOverride(data.path());
    rwa::registerIconFont();
    rwa::shots::clock();

    const QStringList args = app.arguments().mid(1);
    auto& registry = rwa::shots::SceneRegistry::shared();
    if (args.size() == 1 && args[0] == QLatin1String("--list")) {
        for (const QString& name : registry.names()) std::printf("%s\n", qPrintable(name));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--all")) {
        QDir dir(args[1]);
        if (!dir.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "could not create %s\n", qPrintable(args[1]));
            return 1;
        }
        bool ok = true;
        for (const QString& name : registry.names())
            ok = render(*registry.find(name), dir.filePath(name + QStringLiteral(".png"))) && ok;
        return ok ? 0 : 1;
    }
    if (args.size() == 2 && !args[0].startsWith(QLatin1String("--"))) {
        const rwa::shots::Scene* scene = registry.find(args[0]);
        if (!scene) {
            std::fprintf(stderr, "no scene named %s (see --list)\n", qPrintable(args[0]));
            return 1;
        }
        return render(*scene, args[1]) ? 0 : 1;
    }
    return usage();
}
