// The app's entry point. `rwa_app --help` lists the options (app/CommandLine.h) and the roads.
//
//   rwa_app                       runs the app (against the embedded service double
//                                 with sample data unless RWA_API_ROOT is set)
//   rwa_app --launch-push '<json>' runs it as if launched by that push
//   rwa_app --push '<json>'       sends a push to the running app and exits
//                                 (see LocalPushKit::handlePayload for the shapes)
//   rwa_app --review approve|reject <member id>
//                                 the running app's embedded service ends that
//                                 member's identity review, and exits
//   rwa_app --photos approve|reject <member id>
//                                 the running app's embedded service ends the review
//                                 of that member's photos that wait for it, and exits
//   rwa_app --dump-state <file>   the running app writes what its window shows to that
//                                 file (JSON, see app/StateDump.h), and this start exits
//   rwa_app --write <member id> '<text>'
//                                 the running app's embedded service has that member
//                                 write to the signed-in member; the chat push follows
//   rwa_app --open-url '<url>'   hands the URL to the running app as another app opening
//                                 it would (a payment app's return, "<scheme>://pay?result=...")
//   rwa_app --exit-on-first-frame ends as soon as the window has painted its first
//                                 frame (start-up measurements)
//   rwa_app --reset-sample        runs the app with the embedded service's world started
//                                 over from the sample data (members registered, edits,
//                                 dates, conversations, photos and payments are gone);
//                                 otherwise that world is kept from run to run in
//                                 <data folder>/service/sample-world.sqlite
//
// The app runs once per user: a later start hands its arguments to the running
// app, which brings its window forward, and ends.
//
//   rwa_app --roads               lists the demo roads
//   rwa_app --road <name>         walks a demo road (app/roads) in the window
//   rwa_app --open <class>        signs the sample member in and opens that screen
//
// With RWA_SHOTS_DIR set (offscreen, no display) it walks the named roads, or the
// default roads one after the other (from the launch through the landing screen and
// the phone sign-in to the tab bar and on), writes a PNG of each screen to that
// folder and exits. A road (and --open) always starts from a clean app: a data folder
// of its own, a session kept in memory only, and, when several roads are walked, a
// process of its own for each. A road that stops ends the run with a non-zero status;
// an unknown road or screen name lists the names there are.
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DesktopShell.h"
#include "app/EmbeddedService.h"
#include "app/FirstScreensWarmUp.h"
#include "app/RWAGuideViewController.h"
#include "app/RoadWaits.h"
#include "app/StateDump.h"
#include "app/TabBarController.h"
#include "app/roads/DemoRoad.h"
#include "app/roads/RoadRuns.h"
#include "app/roads/RoadStalls.h"
#include "features/dating/DatingController.h"
#include "platform/core/UserDefaults.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/ui/AppFonts.h"
#include "foundation/ui/IconFont.h"
#include "platform/core/AppPaths.h"
#include "platform/core/DescriptorTable.h"
#include "platform/core/HeapPages.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/QuietLog.h"
#include "platform/core/QtTranslations.h"
#include "platform/core/SystemThreads.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/core/PrivateSocket.h"
#include "platform/core/SingleInstance.h"
#include "platform/kits/KitSettings.h"
#include "platform/kits/PushKit.h"
#include "platform/core/Scheduler.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/WebEngineBackend.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <functional>
#include <memory>

// In sanitizer builds: the web engine's own library frees some of its objects through
// a base of another size; the sanitizer is told not to stop the run there.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

namespace {

// Blocks up to this size come from the heap, not a mapping of their own (the largest
// the allocator allows); up to this much freed memory at the heap's top stays mapped.
constexpr int kHeapPicturesUpTo = 32 * 1024 * 1024;
constexpr int kFreedMemoryKept = 64 * 1024 * 1024;
// Places in the descriptor table from the start: the web engine's start brings the app
// to about 70 open descriptors; 1024 is the usual limit on open files.
constexpr int kDescriptorTable = 1024;
// How long after the first frame the web engine's libraries start loading (on a worker).
constexpr qint64 kWebEngineWarmUpAfterMs = 300;
// How long a thread of Qt's shared pool, marked as background, waits for the others to be marked.
constexpr int kPoolMarkHoldMs = 2000;
// How long the member gives no input, with nothing moving, before each piece of the web
// engine's start that holds the main thread.
constexpr qint64 kWebEngineIdleMs = 1000;

// `rwa_app --push <json>` and `rwa_app --review ...`: hands the request to the running app.
int sendPush(int argc, char** argv, const char* what = "push")
{
    QCoreApplication app(argc, argv);
    QString error;
    rwa::SingleInstance running;
    if (!running.handOver(app.arguments().mid(1), &error)) {
        std::fprintf(stderr, "%s not delivered: %s\n", what, qPrintable(error));
        return 1;
    }
    std::printf("%s delivered\n", what);
    return 0;
}

// `rwa_app --dump-state <file>`: asks the running app for its state dump, written to
// that file (named absolutely: the running app may work in another folder).
int sendStateDumpRequest(int argc, char** argv, const QString& named)
{
    QCoreApplication app(argc, argv);
    const QString file = QDir().absoluteFilePath(named);
    QString error;
    rwa::SingleInstance running;
    if (!running.handOver({QStringLiteral("--dump-state"), file}, &error)) {
        std::fprintf(stderr, "state dump request not delivered: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// ---- demo roads ---------------------------------------------------------------------

// The embedded service once it is up; null before, and when it could not start.
rwa::EmbeddedService* g_embedded = nullptr;

// `--review approve|reject <member id>`, handed over by a later start: the embedded
// service approves or rejects what that member has under review.
void decideReview(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--review"));
    const QString decision = arguments.value(at + 1);
    bool numeric = false;
    const long long member = arguments.value(at + 2).toLongLong(&numeric);
    if (!numeric || (decision != QLatin1String("approve") && decision != QLatin1String("reject"))) {
        std::fprintf(stderr, "--review needs approve or reject and a member id\n");
        return;
    }
    if (!g_embedded) {
        std::fprintf(stderr, "--review needs the embedded service\n");
        return;
    }
    g_embedded->decideReview(member, decision == QLatin1String("approve"));
    std::printf("identity review of member %lld: %s\n", member, qPrintable(decision));
    std::fflush(stdout);
}

// `--photos approve|reject <member id>`, handed over by a later start: the embedded
// service approves or rejects that member's photos that wait for review.
void decidePhotos(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--photos"));
    const QString decision = arguments.value(at + 1);
    bool numeric = false;
    const long long member = arguments.value(at + 2).toLongLong(&numeric);
    if (!numeric || (decision != QLatin1String("approve") && decision != QLatin1String("reject"))) {
        std::fprintf(stderr, "--photos needs approve or reject and a member id\n");
        return;
    }
    if (!g_embedded) {
        std::fprintf(stderr, "--photos needs the embedded service\n");
        return;
    }
    const int decided = g_embedded->decidePhotos(member, decision == QLatin1String("approve"));
    std::printf("photos of member %lld: %d %s\n", member, decided,
                decision == QLatin1String("approve") ? "approved" : "rejected");
    std::fflush(stdout);
}

// `--write <member id> <text>`, handed over by a later start: that member writes to the
// signed-in member (the sample member before any sign-in), and the chat push reaches the app.
void counterpartWrites(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--write"));
    bool numeric = false;
    const long long from = arguments.value(at + 1).toLongLong(&numeric);
    const QString text = arguments.value(at + 2);
    if (!numeric || text.isEmpty()) {
        std::fprintf(stderr, "--write needs a member id and a text\n");
        return;
    }
    if (!g_embedded) {
        std::fprintf(stderr, "--write needs the embedded service\n");
        return;
    }
    long long owner = rwa::UserDefaults::standard().stringForKey(QStringLiteral("MemberID")).toLongLong();
    if (owner <= 0) owner = g_embedded->sampleAccount().memberId;
    const std::string payload = g_embedded->counterpartWrites(owner, from, text.toStdString());
    if (payload.empty()) {
        std::fprintf(stderr, "member %lld cannot write to member %lld\n", from, owner);
        return;
    }
    QString error;
    if (!rwa::LocalPushKit::instance().handleJson(QByteArray::fromStdString(payload), &error))
        std::fprintf(stderr, "the chat push was not taken: %s\n", qPrintable(error));
}

// Walks the named roads (or opens a screen); prints where the screenshots went.
bool walkRoads(rwa::Window* window, const QString& shotsDir, const QStringList& names, const QString& openClass)
{
    // The roads steer the embedded service: they start once its start has ended, however
    // long that takes on a busy machine. Against another service they still read the
    // sample members of the module.
    rwa::roadwaits::waitForServiceStart();
    rwa::EmbeddedService* service = qEnvironmentVariableIsEmpty("RWA_API_ROOT") ? g_embedded : rwa::loadEmbeddedService();
    if (!service) {
        std::fprintf(stderr, "the demo roads need the embedded service, which is unavailable\n");
        return false;
    }
    if (!openClass.isEmpty()) {
        rwa::DemoRoad road(window, service, shotsDir, QStringLiteral("open"));
        return rwa::openScreenForSampleMember(road, openClass);
    }
    for (const QString& name : names) {
        const rwa::DemoRoadEntry* entry = nullptr;
        for (const rwa::DemoRoadEntry& e : rwa::demoRoads())
            if (e.name == name) entry = &e;
        if (!entry) {
            std::fprintf(stderr, "no road named \"%s\" (rwa_app --roads lists them)\n", qPrintable(name));
            return false;
        }
        std::printf("road \"%s\": %s\n", qPrintable(entry->name), qPrintable(entry->description));
        std::fflush(stdout);
        rwa::DemoRoad road(window, service, shotsDir, entry->name);
        rwa::RoadStalls::start(entry->name, [&road] {
            const rwa::ViewController* top = road.topViewController();
            return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
        });
        const bool walked = entry->walk(road);
        rwa::RoadStalls::finish();
        if (!walked) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The descriptor table grown while the process has one thread: grown later, with the
    // web engine's threads about, each growth held a thread (and the main thread waiting
    // on it) for tens of milliseconds (platform/core/DescriptorTable.h).
    rwa::descriptors::reserveTable(kDescriptorTable);
    // Pictures (a window's worth is a megabyte) come from the heap and stay there once
    // freed, for the next: with the allocator's defaults each was mapped afresh and
    // faulted in page by page, up to a fifth of a first screen's paint in an X window.
    // GLIBC_TUNABLES, when given, decides instead.
    if (qEnvironmentVariableIsEmpty("GLIBC_TUNABLES")) {
        mallopt(M_MMAP_THRESHOLD, kHeapPicturesUpTo);
        mallopt(M_TRIM_THRESHOLD, kFreedMemoryKept);
        mallopt(M_TOP_PAD, rwa::heappages::kGrowthPad);
    }
    // The libraries' routine chatter stays off the terminal unless QT_LOGGING_RULES asks for it.
    rwa::quietLibraryChatter();
    // No thread Qt ended is still ending when the process ends (platform/core/SystemThreads.h).
    rwa::systemthreads::waitForEndingThreadsAtExit();
    // Qt looks beside the executable for its plugins (platforms/, imageformats/...) and
    // its qt.conf, as the module loader does for modules: an app whose file or folder
    // another user may change would run that user's code. It says why and does not
    // start, before any Qt object exists; Qt's other plugin folders are the system's.
    if (const QString why = rwa::ModuleLoader::untrustedExecutableReason(); !why.isNull()) {
        std::fprintf(stderr,
                     "cannot start: %s; Qt's plugins and the app's modules would be loaded from there. "
                     "Install the app where only you (or root) can change it.\n",
                     qPrintable(why));
        return 2;
    }
    rwa::CommandLine options;
    if (const std::optional<int> ended = rwa::parseCommandLine(argc, argv, &options)) return *ended;
    if (options.push) return sendPush(argc, argv);
    if (!options.review.isEmpty()) return sendPush(argc, argv, "review");
    if (options.dumpState) return sendStateDumpRequest(argc, argv, *options.dumpState);
    if (!options.write.isEmpty()) return sendPush(argc, argv, "message");
    if (!options.photos.isEmpty()) return sendPush(argc, argv, "photo review");
    if (options.openUrl) return sendPush(argc, argv, "URL");
    if (options.listRoads) {
        for (const rwa::DemoRoadEntry& e : rwa::demoRoads())
            std::printf("%-16s %s%s\n", qPrintable(e.name), qPrintable(e.description), e.inDefaultRun ? " (default run)" : "");
        return 0;
    }

    const QString shotsDir = qEnvironmentVariable("RWA_SHOTS_DIR");
    const bool road = !shotsDir.isEmpty();
    QStringList roadNames = options.roads;
    const QString openClass = options.open;
    if (const int rc = rwa::checkRoadNames(roadNames, openClass)) return rc;
    if (road && roadNames.isEmpty() && openClass.isEmpty())
        for (const rwa::DemoRoadEntry& e : rwa::demoRoads())
            if (e.inDefaultRun) roadNames << e.name;
    const bool walks = road || !roadNames.isEmpty() || !openClass.isEmpty();
    if (road && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A road never reads or writes the member's stored session.
    if (walks) qputenv("RWA_CREDENTIALS", "memory");
    if (!road && roadNames.size() > 1) {
        std::fprintf(stderr, "with a display, one road at a time\n");
        return 2;
    }
    // Offscreen, no desktop session gives the app a runtime folder: a road makes a
    // private one of its own (0700), removed at its end, rather than Qt's stand-in in the
    // shared temporary folder (and its warning on the terminal).
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (road && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rwa-runtime-XXXXXX"));
        if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // Several roads: each in a fresh app of its own, one after the other.
    if (road && roadNames.size() > 1) {
        QCoreApplication runner(argc, argv);
        return rwa::walkEachRoadAlone(QCoreApplication::applicationFilePath(), roadNames);
    }
    // The web views' engine: no GPU process; the sandbox stays on except as root, where
    // the engine refuses to start with it. The engine itself starts only when the first
    // web view is made or it is warmed up, and its pages are drawn by Qt Quick's software
    // renderer (see the web engine module). Nothing else in the app draws through GL, so
    // on X the platform plugin leaves GL out: the engine's start (which asks the platform
    // about GLX) then loads no GL stack (Mesa's driver and LLVM) into the app. Offscreen,
    // shared GL contexts are asked for before the application exists, as the engine's
    // GL path (RWA_WEBENGINE_SCENE=gl) needs there.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ::geteuid() == 0 ? "--no-sandbox --disable-gpu" : "--disable-gpu");
    if (rwa::webPagesDrawnInSoftware() && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (options.offscreen) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    // The launch picture is decoded on a worker from now on, while the rest comes up: its
    // decode is the longest step before the first frame.
    rwa::RWAGuideViewController::prefetchLaunchPicture();
    const QStringList arguments = qapp.arguments().mid(1);

    // One app per user: a later start hands over its arguments and ends. A road in
    // the window is an app of its own beside the member's (unless RWA_INSTANCE_SOCKET
    // names one for both). The name is taken now; the socket that later starts reach is
    // opened once the first frame is out (a later start meanwhile waits for it).
    rwa::SingleInstance instance(walks && qEnvironmentVariableIsEmpty("RWA_INSTANCE_SOCKET")
                                     ? rwa::PrivateSocket::pathFor(QStringLiteral("rwa-road"), "RWA_INSTANCE_SOCKET")
                                     : rwa::SingleInstance::defaultPath());
    if (!road) {
        QString error;
        switch (
            instance.start(arguments, &error, rwa::SingleInstance::kHandOverTimeoutMs, rwa::SingleInstance::Listening::Later)) {
        case rwa::SingleInstance::Role::HandedOver:
            std::printf("the app is already running: its window comes forward\n");
            if (options.resetSample)
                std::printf(
                    "the sample world is not started over while the app runs: quit it and start it with --reset-sample\n");
            return 0;
        case rwa::SingleInstance::Role::Failed:
            std::fprintf(stderr, "could not start or reach the running app: %s\n", qPrintable(error));
            return 1;
        case rwa::SingleInstance::Role::Alone:
            std::fprintf(stderr, "running alone, without taking arguments from later starts: %s\n", qPrintable(error));
            break;
        case rwa::SingleInstance::Role::Running:
            break;
        }
    }

    // A road starts as a visitor, in a data folder of its own: whoever signed in
    // before (in the member's folder or in RWA_DATA_DIR) is not signed in here.
    std::unique_ptr<QTemporaryDir> roadData;
    if (walks) {
        roadData = std::make_unique<QTemporaryDir>();
        rwa::AppPaths::setDataDirOverride(roadData->path());
    }

    // The launch screen draws its picture only: the icon font and the Chinese face
    // are set up once its first frame is painted (before any screen with text shows).
    rwa::shell::holdLaunchWorkUntilFirstFrame();
    // The system's font configuration (8-12 ms of reading) is read on a worker once that
    // frame is out, not beside the launch picture's decode and the window's start; the
    // faces are set up on the main queue once it is read.
    rwa::LaunchPhase::afterFirstFrame([] {
        // Qt's own texts (the file dialog, a field's menu) in Chinese like the app's.
        rwa::installQtChineseTranslations();
        // The first tab's pictures, decoded on workers while the launch screen shows.
        rwa::DatingController::prefetchPictures();
        // Qt's shared pool (the threads a large fill or scale is split among) as
        // background work, marked by tasks of its own: the main thread does not wait.
        rwa::systemthreads::runPoolAsBackground(QThreadPool::globalInstance(), kPoolMarkHoldMs);
        // The heap in huge pages, advised again as it grows (platform/core/HeapPages.h);
        // the process's map is read on a worker, which also readies the heap's free top
        // for the first screens' faces (loading a face fills fresh pages).
        rwa::heappages::readyOnAWorker();
        rwa::Scheduler::shared().global([] { FcInit(); },
                                        [] {
                                            rwa::registerIconFont();
                                            rwa::preferSimplifiedChineseFace();
                                            // The first screens' faces and sizes, drawn ahead a step at a time.
                                            rwa::startFirstScreensWarmUp();
                                        });
    });
    // The service: the embedded double with sample data, unless another is named. Its
    // address is fixed now; it is loaded and started on a worker once the launch screen
    // has painted, and requests made before it listens wait for it.
    if (qEnvironmentVariableIsEmpty("RWA_API_ROOT")) {
        // Against the embedded service the kits run their local forms, which reach no
        // platform: the social platforms work without the secrets a deployment supplies.
        rwa::KitSettings::setLocalFormsOnly(true);
        // The service's world is kept in the data folder from run to run (a road's is its own).
        rwa::setEmbeddedServiceWorld(rwa::embeddedServiceWorldFile(), options.resetSample);
        const bool reserved = rwa::startEmbeddedServiceInBackground([](rwa::EmbeddedService* service, const std::string& error) {
            if (!service) {
                std::fprintf(stderr, "could not start the local service: %s\n", error.c_str());
                return;
            }
            g_embedded = service;
            if (const std::string note = service->worldNote(); !note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
            const rwa::DemoMember account = service->sampleAccount();
            std::printf("local service at %s (sample account %s / %s)\n", qPrintable(rwa::ServiceConfig::apiRoot()),
                        account.phone.c_str(), account.password.c_str());
            std::fflush(stdout);
        });
        if (!reserved) {
            std::fprintf(stderr, "could not start the local service\n");
            return 1;
        }
    }

    // Session tokens travel over TLS only: a remote host named with another scheme stops the start.
    if (const QString problem = rwa::ServiceConfig::problem(); !problem.isNull()) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(problem));
        return 2;
    }

    // Screens left with deleteLater (popped, dismissed) when the event loop ends are
    // deleted once the window has gone, before the application: a web page among them
    // must go before the web engine's profile, which the application owns.
    struct DeleteLeftOvers {
        ~DeleteLeftOvers() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    } deleteLeftOvers;

    // The window goes to the screen first, empty: the window manager's part of showing
    // it (framing and mapping it, a few milliseconds of round trips with the X server)
    // runs while the launch screen is built into it below. Nothing is drawn before the
    // event loop runs, so its first frame is the launch screen's.
    rwa::Window window;
    rwa::shell::applyIdentity(&window);
    window.makeKeyAndVisible();

    // Later starts and pushes from the command line (rwa_app --push ...) reach the app
    // once its first frame is out.
    rwa::LocalPushKit& push = rwa::LocalPushKit::instance();
    rwa::LaunchPhase::afterFirstFrame([&instance, &push, road] {
        if (QString why; instance.holdsName() && !instance.listenForLaterStarts(&why))
            std::fprintf(stderr, "later starts cannot reach this app: %s\n", qPrintable(why));
        if (QString why; !road && !push.listen(&why))
            std::fprintf(stderr, "pushes from the command line are off: %s\n", qPrintable(why));
    });
    if (options.launchPush) {
        const QJsonDocument doc = QJsonDocument::fromJson(options.launchPush->toUtf8());
        if (doc.isObject()) push.setLaunchNotification(doc.object().toVariantMap());
        else std::fprintf(stderr, "--launch-push needs a JSON object\n");
    }

    // The web engine's start holds the main thread in one call (its profile: 0.2-0.5 s in
    // a window), so it never comes while the member acts. Its libraries load on a worker
    // a moment after the launch screen's first frame; the pieces it keeps to the main
    // thread (see WebView::warmUpEngine) then each wait until the member is past the
    // first screens (in the tabs) and has given no input, with nothing moving, for a
    // second. A web page asked for before then shows its loading state until the member
    // has let the screen settle (see WebView::setEngineStartsWhenIdle).
    // RWA_WEBENGINE_WARMUP=0 leaves the engine until the first page.
    rwa::MemberIdle::watch();
    rwa::WebView::setEngineStartsWhenIdle(true);
    if (qEnvironmentVariable("RWA_WEBENGINE_WARMUP") != QLatin1String("0")) {
        rwa::LaunchPhase::afterFirstFrame([&window] {
            rwa::Scheduler::shared().after(kWebEngineWarmUpAfterMs, [&window] {
                rwa::WebView::warmUpEngineWhenIdle(kWebEngineIdleMs, [&window] {
                    return qobject_cast<rwa::TabBarController*>(window.rootViewController()) != nullptr;
                });
            });
        });
    }
    QObject::connect(&instance, &rwa::SingleInstance::argumentsReceived, &window, [&window](const QStringList& args) {
        QString error;
        // A state dump looks at the window as it is: it does not bring it forward.
        if (args.contains(QStringLiteral("--dump-state"))) {
            const QString file = rwa::shell::argumentValue(args, QStringLiteral("--dump-state"));
            if (file.isEmpty() || !rwa::writeStateDump(&window, file, &error))
                std::fprintf(stderr, "no state dump written: %s\n", file.isEmpty() ? "no file named" : qPrintable(error));
            return;
        }
        if (!rwa::shell::takeHandOver(&window, args, &error))
            std::fprintf(stderr, "a later start handed over what cannot be used: %s\n", qPrintable(error));
        if (args.contains(QStringLiteral("--review"))) decideReview(args);
        if (args.contains(QStringLiteral("--write"))) counterpartWrites(args);
        if (args.contains(QStringLiteral("--photos"))) decidePhotos(args);
    });
    // The launch screen first: what it does not need to be drawn waits for its first
    // frame. A start-up measurement ends one turn after that frame, before such work.
    if (options.exitOnFirstFrame) rwa::shell::quitAfterFirstFrame(&window);
    else rwa::shell::releaseLaunchWorkAfterFirstFrame(&window);
    rwa::AppDelegate* app = rwa::AppDelegate::shared();
    app->setWindow(&window);
    const QVariantMap launchOptions = push.launchOptions();
    app->application_willFinishLaunchingWithOptions(launchOptions);
    app->application_didFinishLaunchingWithOptions(launchOptions);

    if (road) {
        QDir().mkpath(shotsDir);
        std::printf("screenshots go to %s\n", qPrintable(QDir(shotsDir).absolutePath()));
        const bool ok = walkRoads(&window, shotsDir, roadNames, openClass);
        rwa::finishEmbeddedService();
        if (ok) {
            // Out before the exit's own work (the leak checker's, in a test build), which
            // may end the process before the buffered output is written.
            std::printf("the walk reached its end\n");
            std::fflush(stdout);
        }
        return ok ? 0 : 1;
    }
    // With a display, a named road or screen plays in the window, which then stays;
    // a road that stops ends the app with a non-zero status.
    if (walks) {
        rwa::Scheduler::shared().async(
            [&window, roadNames, openClass] {
                if (!walkRoads(&window, QString(), roadNames, openClass)) {
                    QCoreApplication::exit(1);
                    return;
                }
                std::printf("%s is on the window\n", openClass.isEmpty() ? "the road is done: its end" : "the screen");
                std::fflush(stdout);
            },
            &window);
    }

    const int rc = qapp.exec();
    rwa::finishEmbeddedService();
    return rc;
}
