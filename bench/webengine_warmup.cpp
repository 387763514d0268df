// The web engine's warm-up as the app runs it, against the same work done the way it
// was done before: everything in one turn of the main loop.
//
//   rwa_webengine_warmup staged   WebView::warmUpEngine(): the libraries on a worker,
//                                 the engine's main-thread pieces one per turn
//   rwa_webengine_warmup inline   the module loaded and every piece run back to back
//                                 on the main thread, in one turn
//
// A window of the app's size is shown first; the warm-up starts 300 ms after it (as the
// app's does after its first frame). A 2 ms timer on the main thread records how late
// each tick comes, from the start of the warm-up until 1.5 s after it ended (the blank
// page's renderer comes up meanwhile). Then a web view of the app's size shows an HTML
// page, timed from its making to the end of its load. Then the page goes, and a screen
// over the whole window is painted and flushed 60 times, a frame apart, each timed (a
// window that has shown a page through GL composes every later frame through GL).
// Prints one line, e.g.
//   staged module 310.2w entry 0.1 profile 480.3 page 1.2 blank-load 60.4 | longest 481.0 over16 2 | page 95.1 longest 40.2 | frames 1.2 3.4
// (piece times in ms, "w" for a worker's; "longest": the longest main-thread stretch in
// ms; "over16": stretches over 16 ms; "frames": the median and worst repaint in ms).
// RWA_WEBENGINE_SCENE=gl draws the page through GL, as Qt Quick does by default.
#include "platform/core/ModuleLoader.h"
#include "platform/views/WebEngineBackend.h"
#include "platform/views/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTickMs = 2;
constexpr double kFrameMs = 16.0;

struct StallWatch {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    double longest = 0;
    int over = 0;

    void start()
    {
        longest = 0;
        over = 0;
        clock.start();
        last = 0;
        timer.start();
    }
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const double ms = double(now - last) / 1e6;
        last = now;
        if (ms > longest) longest = ms;
        if (ms > kFrameMs) ++over;
    }
};

QString g_line;
std::vector<double> g_frames;

void piece(const QString& name, bool onMainThread, qint64 ns)
{
    // With RWA_WARMUP_MARKS set, each piece's start and end on the monotonic clock (in
    // s) go to stderr, to be matched with a trace (bench/webengine_profile_breakdown.sh).
    static const bool marks = qEnvironmentVariableIsSet("RWA_WARMUP_MARKS");
    if (marks) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const double end = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        std::fprintf(stderr, "mark %s %.6f %.6f\n", qPrintable(QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))),
                     end - double(ns) / 1e9, end);
    }
    g_line += QStringLiteral(" %1 %2%3")
                  .arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')))
                  .arg(double(ns) / 1e6, 0, 'f', 1)
                  .arg(onMainThread ? QString() : QStringLiteral("w"));
}

// What the warm-up did before: the module and every piece in one turn of the main loop.
void warmUpInline()
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    auto entry = reinterpret_cast<rwa::WebEngineEntry>(
        rwa::ModuleLoader::resolve(QLatin1String(rwa::kWebEngineModule), rwa::kWebEngineEntry, &error));
    piece(QStringLiteral("module"), true, clock.nsecsElapsed());
    if (!entry) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    clock.restart();
    rwa::WebEngine* engine = entry();
    piece(QStringLiteral("entry"), true, clock.nsecsElapsed());
    for (;;) {
        clock.restart();
        const char* name = engine->warmUpNext();
        if (!name) break;
        piece(QLatin1String(name), true, clock.nsecsElapsed());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool staged = argc > 1 && std::strcmp(argv[1], "staged") == 0;
    if (argc < 2 || (!staged && std::strcmp(argv[1], "inline") != 0)) {
        std::fprintf(stderr, "usage: %s staged|inline\n", argv[0]);
        return 2;
    }
    // As the app starts the engine (app/main.cpp).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ::geteuid() == 0 ? "--no-sandbox --disable-gpu" : "--disable-gpu");
    if (rwa::webPagesDrawnInSoftware() && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWidget window;
    window.resize(375, 667);
    window.show();

    StallWatch watch;
    watch.timer.setTimerType(Qt::PreciseTimer);
    watch.timer.setInterval(kTickMs);
    QObject::connect(&watch.timer, &QTimer::timeout, [&] { watch.tick(); });

    rwa::WebView* view = nullptr;
    QElapsedTimer pageClock;
    auto showPage = [&] {
        g_line += QStringLiteral(" | longest %1 over16 %2").arg(watch.longest, 0, 'f', 1).arg(watch.over);
        watch.start();
        pageClock.start();
        view = new rwa::WebView(&window);
        view->resize(375, 667);
        view->show();
        QObject::connect(view, &rwa::WebView::loadFinished, [&] {
            g_line += QStringLiteral(" | page %1 longest %2")
                          .arg(double(pageClock.nsecsElapsed()) / 1e6, 0, 'f', 1)
                          .arg(watch.longest, 0, 'f', 1);
            // The frames that follow once the member has left the page: a screen over the
            // whole window painted in a new colour and flushed, a frame apart.
            view->deleteLater();
            view = nullptr;
            auto* screen = new QWidget(&window);
            screen->setGeometry(window.rect());
            screen->setAutoFillBackground(true);
            screen->show();
            auto* frames = new QTimer(&app);
            frames->setTimerType(Qt::PreciseTimer);
            frames->setInterval(16);
            QObject::connect(frames, &QTimer::timeout, [&, frames, screen] {
                QPalette palette = screen->palette();
                palette.setColor(QPalette::Window, QColor::fromHsv(int(g_frames.size() * 6) % 360, 90, 240));
                screen->setPalette(palette);
                QElapsedTimer frame;
                frame.start();
                screen->repaint();
                g_frames.push_back(double(frame.nsecsElapsed()) / 1e6);
                if (g_frames.size() < 60) return;
                frames->stop();
                std::sort(g_frames.begin(), g_frames.end());
                g_line += QStringLiteral(" | frames %1 %2")
                              .arg(g_frames[g_frames.size() / 2], 0, 'f', 2)
                              .arg(g_frames.back(), 0, 'f', 2);
                std::printf("%s%s\n", staged ? "staged" : "inline", qPrintable(g_line));
                std::fflush(stdout);
                app.quit();
            });
            QTimer::singleShot(500, frames, [frames] { frames->start(); });
        });
        view->loadHtml(QStringLiteral("<html><head><title>t</title></head><body style='background:#f0f'>"
                                      "<h1>Tips</h1><p>A page of text.</p></body></html>"));
    };
    QTimer::singleShot(300, [&] {
        watch.start();
        if (staged) {
            rwa::WebView::setWarmUpObserver(piece);
            rwa::WebView::warmUpEngine([&] { QTimer::singleShot(1500, showPage); });
        } else {
            warmUpInline();
            QTimer::singleShot(1500, showPage);
        }
    });
    QTimer::singleShot(60000, [&] {
        std::fprintf(stderr, "no page within 60 s\n");
        app.exit(1);
    });
    const int rc = app.exec();
    delete view;
    return rc;
}
