// The web engine's warm-up: the module and the engine's libraries load on a worker, the
// pieces the engine keeps to the main thread run there each in a turn of the loop of its
// own, and a web view made afterwards renders its page. Without the module the warm-up
// ends having started nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "platform/core/ModuleLoader.h"
#include "platform/views/WebView.h"
#include "tests/support/TestEnv.h"

using namespace rwa;
using rwa::test::waitFor;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kStartTimeoutMs = 60000;

bool isMapped(const char* prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(QByteArray("/") + prefix);
}

struct Piece {
    QString name;
    bool onMainThread;
    long turn; // the turn of the main loop it ended in
};

// A warm-up, watched: each piece with the turn of the main loop it ran in (a zero
// timer fires once per turn).
struct WatchedWarmUp {
    long turns = 0;
    QTimer turn;
    std::vector<Piece> pieces;
    bool done = false;

    WatchedWarmUp()
    {
        turn.setTimerType(Qt::PreciseTimer);
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [this] { ++turns; });
        turn.start();
        WebView::setWarmUpObserver([this](const QString& name, bool onMainThread, qint64) {
            pieces.push_back({name, onMainThread, turns});
        });
    }
    ~WatchedWarmUp() { WebView::setWarmUpObserver({}); }

    bool run()
    {
        WebView::warmUpEngine([this] { done = true; });
        const bool ranInline = done;
        return !ranInline && waitFor([this] { return done; }, kStartTimeoutMs);
    }

    QStringList names() const
    {
        QStringList out;
        for (const Piece& p : pieces) out << p.name;
        return out;
    }
};

class ScopedModuleDir {
public:
    explicit ScopedModuleDir(const QString& dir) { qputenv("RWA_MODULE_DIR", dir.toUtf8()); }
    ~ScopedModuleDir() { qunsetenv("RWA_MODULE_DIR"); }
};

int redPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) > 240 && qGreen(line[x]) < 16 && qBlue(line[x]) < 16) ++count;
    }
    return count;
}

} // namespace

// Each test expects a process of its own in which no web view was made (as ctest runs them).
TEST(WebEngineWarmUp, WithoutTheModuleItEndsHavingStartedNothing)
{
    ASSERT_FALSE(isMapped("librwa_webengine"));
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedModuleDir dir(empty.path());

    WatchedWarmUp warmUp;
    ASSERT_TRUE(warmUp.run());
    EXPECT_EQ(warmUp.names(), QStringList{QStringLiteral("module")});
    EXPECT_FALSE(WebView::isEngineStarted());
    EXPECT_FALSE(isMapped("libQt6WebEngineCore"));
    EXPECT_EQ(ModuleLoader::loadingThread(QStringLiteral("rwa_webengine")), nullptr);
}

TEST(WebEngineWarmUp, TheLibrariesLoadOnAWorkerAndEachMainThreadPieceHasATurnOfItsOwnThenAPageRenders)
{
    ASSERT_FALSE(isMapped("libQt6WebEngineCore"));
    WatchedWarmUp warmUp;
    // A second call while the first runs waits for the same warm-up; neither runs inline.
    bool secondDone = false;
    WebView::warmUpEngine([&] { warmUp.done = true; });
    WebView::warmUpEngine([&] { secondDone = true; });
    EXPECT_FALSE(warmUp.done || secondDone);
    ASSERT_TRUE(waitFor([&] { return warmUp.done && secondDone; }, kStartTimeoutMs));

    // The libraries were loaded by a worker: the main thread only found them loaded.
    const Qt::HANDLE loader = ModuleLoader::loadingThread(QStringLiteral("rwa_webengine"));
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(loader, QThread::currentThreadId());
    EXPECT_TRUE(isMapped("libQt6WebEngineCore"));
    EXPECT_TRUE(WebView::isEngineStarted());

    // The test's application has shared GL contexts already: no GL piece.
    const QStringList expected{QStringLiteral("module"), QStringLiteral("entry"), QStringLiteral("profile"),
                               QStringLiteral("page"), QStringLiteral("blank load")};
    ASSERT_EQ(warmUp.names(), expected);
    EXPECT_FALSE(warmUp.pieces[0].onMainThread);
    // The entry is looked up when the worker is done; each of the engine's pieces
    // then has a turn of its own.
    for (size_t i = 1; i < warmUp.pieces.size(); ++i) {
        SCOPED_TRACE(warmUp.pieces[i].name.toStdString());
        EXPECT_TRUE(warmUp.pieces[i].onMainThread);
        if (i >= 2) EXPECT_GT(warmUp.pieces[i].turn, warmUp.pieces[i - 1].turn);
    }

    // A web view made after it renders its page.
    WebView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(view.hasEngine());
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadHtml(QStringLiteral("<html><body style='margin:0;background:#ff0000'></body></html>"));
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }, kStartTimeoutMs));
    ASSERT_TRUE(waitFor([&] { return redPixels(view.grabPage()) > 300 * 200 / 2; }, kStartTimeoutMs));

    // Once the engine has started, a later warm-up starts nothing more.
    WatchedWarmUp again;
    ASSERT_TRUE(again.run());
    EXPECT_EQ(again.names(), (QStringList{QStringLiteral("module"), QStringLiteral("entry")}));
}

// The engine's pages are drawn by Qt Quick's software renderer: a window that shows one
// keeps its plain raster frames (a window that composed its frames through GL would pay
// for that at every frame on a software GL) and shows the page. On a display (xcb) the
// window's surface tells; offscreen, where Qt Quick has no GL and falls back to its
// software renderer by itself, the page's drawing is what is checked.
TEST(WebEngineWarmUp, AWindowShowingAPageKeepsItsPlainFrames)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle() != nullptr; }));
    const QSurface::SurfaceType before = window.windowHandle()->surfaceType();
    auto* view = new WebView(&window);
    view->setGeometry(0, 0, 300, 200);
    view->show();
    QSignalSpy finished(view, &WebView::loadFinished);
    view->loadHtml(QStringLiteral("<html><body style='margin:0;background:#ff0000'></body></html>"));
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }, kStartTimeoutMs));
    ASSERT_TRUE(waitFor([&] { return redPixels(window.grab().toImage()) > 300 * 200 / 2; }, kStartTimeoutMs));
    EXPECT_EQ(before, QSurface::RasterSurface);
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
    // The page's Qt Quick window draws in software, as asked for everywhere (offscreen,
    // where GL is missing, Qt Quick would fall back to it anyway).
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    int quickWindows = 0;
    for (QWindow* w : QGuiApplication::allWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(w)) {
            ++quickWindows;
            ASSERT_NE(quick->rendererInterface(), nullptr);
            EXPECT_EQ(quick->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        }
    EXPECT_GT(quickWindows, 0);
}
