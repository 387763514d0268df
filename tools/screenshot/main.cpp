// Offscreen screenshots of the app's screens and views in a phone-sized window.
//
//   rwa_screenshot <scene> <out.png>
//   rwa_screenshot --all <dir> [<scene>...]
//                                     every scene (or the ones named) as <dir>/<scene>.png
//   rwa_screenshot --list
//
// Each scene is drawn alone, from a clean state: --all draws every scene in a fresh
// process of its own (this program with "<scene> <out.png>"; RWA_SHOT_JOBS at a time,
// 2 unless set), so --all and a single scene give the same picture.
#include "app/AppDelegate.h"
#include "app/ScreenCatalog.h"
#include "foundation/ui/AppFonts.h"
#include "foundation/ui/IconFont.h"
#include "platform/core/QuietLog.h"
#include "platform/core/AppPaths.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

#include <QApplication>
#include <QStyleHints>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

// In sanitizer builds: the web engine's own library frees some of its objects through
// a base of another size; the sanitizer is told not to stop the run there.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

namespace {

int usage()
{
    std::fprintf(stderr, "usage: rwa_screenshot <scene> <out.png> | --all <dir> [<scene>...] | --list\n");
    return 2;
}

bool render(const rwa::shots::Scene& scene, const QString& path)
{
    // The app's state exists before the scene sets what it shows: the application
    // delegate, made on first use, starts the state from its launch values.
    rwa::AppDelegate::shared();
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

// Draws each scene in a process of its own, `jobs` at a time; true when all were written.
bool renderEachAlone(const QStringList& scenes, const QDir& dir, int jobs)
{
    struct Running {
        QString scene;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Running> running;
    bool ok = true;
    auto finishOne = [&] {
        for (;;) {
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->process->state() != QProcess::NotRunning && !it->process->waitForFinished(20)) continue;
                if (it->process->exitStatus() != QProcess::NormalExit || it->process->exitCode() != 0) {
                    std::fprintf(stderr, "the scene %s failed\n", qPrintable(it->scene));
                    ok = false;
                }
                running.erase(it);
                return;
            }
        }
    };
    for (const QString& scene : scenes) {
        if (static_cast<int>(running.size()) >= jobs) finishOne();
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(), {scene, dir.filePath(scene + QStringLiteral(".png"))});
        if (!process->waitForStarted(-1)) {
            std::fprintf(stderr, "could not start the scene %s: %s\n", qPrintable(scene), qPrintable(process->errorString()));
            ok = false;
            continue;
        }
        running.push_back({scene, std::move(process)});
    }
    while (!running.empty()) finishOne();
    return ok;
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
    rwa::quietLibraryChatter();
    QApplication app(argc, argv);
    // A focused field's caret is drawn steady: a picture does not depend on whether its
    // blink was caught on or off (under load a scene may take longer than half a blink).
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // Scenes never touch the member's real data.
    QTemporaryDir data;
    rwa::AppPaths::setDataDirOverride(data.path());
    rwa::registerIconFont();
    // The app's screens by class name (the tab bar makes its roots so), as the app has them.
    rwa::installScreenCatalogue();
    // Han text in the Simplified Chinese face, as the app draws it.
    rwa::preferSimplifiedChineseFace();
    rwa::shots::clock();

    const QStringList args = app.arguments().mid(1);
    auto& registry = rwa::shots::SceneRegistry::shared();
    if (args.size() == 1 && args[0] == QLatin1String("--list")) {
        for (const QString& name : registry.names()) std::printf("%s\n", qPrintable(name));
        return 0;
    }
    if (args.size() >= 2 && args[0] == QLatin1String("--all")) {
        QDir dir(args[1]);
        if (!dir.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "could not create %s\n", qPrintable(args[1]));
            return 1;
        }
        QStringList scenes = args.mid(2);
        for (const QString& name : scenes) {
            if (registry.find(name)) continue;
            std::fprintf(stderr, "no scene named %s (see --list)\n", qPrintable(name));
            return 1;
        }
        if (scenes.isEmpty()) scenes = registry.names();
        bool jobsOk = false;
        const int jobs = qEnvironmentVariableIntValue("RWA_SHOT_JOBS", &jobsOk);
        return renderEachAlone(scenes, dir, jobsOk && jobs > 0 ? jobs : 2) ? 0 : 1;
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
