// Guest browsing holding 1,000 and 10,000 members (the list served by the service double
// and loaded by the screen itself through the API client, the members' photos JPEGs the
// double serves), driven at a display's pace (60 frames a second): the card scrolled
// from its top to its end and back, then stepping on from member to member at the start
// of the list and at its end, each step from the tap until its move-in transition has
// ended. A frame is what came in since the last frame (replies, decoded photos, timers,
// the transition's steps, posted layouts), the change and painting the window. Reports
// median, 99th percentile and worst of the frames, and of the steps their length and
// their work (the sum of their frames); for the longest frame of the steps, the main
// thread's processor time in it and where its time went.
#include "bench/BenchSupport.h"
#include "features/browse/AimLookViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace rwa;

namespace {

constexpr int kStepsAtEachEnd = 10;
constexpr double kPointsPerFrame = 4000.0 / 60;

std::string guestList(int members)
{
    static const char* const interests[] = {"旅游", "看电影", "音乐", "美食", "摄影", "宠物"};
    std::string body = R"({"Status":true,"Message":"","MYM":[)";
    for (int i = 0; i < members; ++i) {
        const std::string id = std::to_string(100000 + i);
        if (i) body += ',';
        body += R"({"MemberID":)" + id + R"(,"ToIDNo":)" + id + R"(,"displayName":"会员)" + std::to_string(i) + R"(","birthday":)"
                + std::to_string(20 + i % 20) + R"(,"Height":"165cm","Education":"本科",)"
                + R"("Professional":"设计师","ResidenceProvince":"上海","ResidenceCity":"上海","VIPFlag":")" + (i % 5 ? "0" : "1")
                + R"(","validateStatus":true,"MemberPhotoPaths":"/bench/)" + id + R"(_1.png,/bench/)" + id
                + R"(_2.png","Remarks":"周末喜欢去看展，也喜欢在家做饭。",)" + R"("MemberInterest":")" + interests[i % 6] + ","
                + interests[(i + 2) % 6] + R"(","MemberLikeSports":"跑步,游泳"})";
    }
    return body + "]}";
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

using bench::FramePacer;
using bench::reportTimes;

void BM_GuestBrowsing(benchmark::State& state)
{
    const int members = int(state.range(0));
    dbl::ServiceDouble service;
    if (service.start() <= 0) {
        state.SkipWithError("no service double");
        return;
    }
    // The screen asks for its list as on the phone; the feed is not timed.
    const std::string listPath = "/v5" + AimLookViewController::listPath().toStdString();
    service.on("GET", listPath, dbl::Reply::json(guestList(members)));
    bench::servePhotos(service, members * 2, [](int i) {
        return "/bench/" + std::to_string(100000 + i / 2) + "_" + std::to_string(i % 2 + 1) + ".png";
    });
    const bench::ServiceRootsOnDouble roots(service);
    AppState::shared()->AFNetWork = true;
    CKHttpCommunicate::sharedInstance().resetToLaunchState();

    std::vector<double> scroll, stepFrames, stepTimes, stepWork;
    std::vector<double> stepCpu;
    double worstStepFrame = -1;
    FramePacer::Parts worstParts;
    for (auto _ : state) {
        Window window;
        auto* screen = new AimLookViewController();
        screen->Sex = QStringLiteral("false");
        screen->DeviceToken = QString(64, QLatin1Char('b'));
        window.setRootViewController(ATNavigationController::createAppNavigationController(screen));
        window.makeKeyAndVisible();
        QElapsedTimer feed;
        feed.start();
        while (screen->memberInfos.size() != members && feed.elapsed() < 60000) spin(5);
        if (screen->memberInfos.size() != members || service.requestsTo(listPath).size() != 1) {
            state.SkipWithError("the list did not load");
            break;
        }
        state.counters["feed_ms"] = double(feed.elapsed());
        FramePacer pacer(&window);
        for (int i = 0; i < 30; ++i) pacer.frame(); // the first photos arrive before the scroll starts
        // Scrolling the card down to its end and back up.
        scroll.clear();
        auto* card = qobject_cast<ScrollView*>(screen->webView());
        if (!card) {
            state.SkipWithError("the card has no scroll view");
            break;
        }
        const double end = card->maximumOffset();
        for (double y = 0; y <= end; y += kPointsPerFrame / 4)
            scroll.push_back(pacer.frame([card, y] { card->setContentOffset(QPointF(0, y)); }));
        for (double y = end; y >= 0; y -= kPointsPerFrame / 4)
            scroll.push_back(pacer.frame([card, y] { card->setContentOffset(QPointF(0, y)); }));
        // Stepping on at the start of the list, then at its end: a step is the tap's
        // change, then frames until the move-in transition has ended.
        auto stepFrame = [&](double ms) {
            stepFrames.push_back(ms);
            stepCpu.push_back(pacer.lastParts().cpu);
            if (ms > worstStepFrame) {
                worstStepFrame = ms;
                worstParts = pacer.lastParts();
            }
        };
        auto step = [&] {
            const qint64 start = pacer.nowNs();
            double work = pacer.frame([screen] { screen->nextUser(); });
            stepFrame(work);
            while (LayerTransition::running(screen->webView())) {
                const double ms = pacer.frame();
                stepFrame(ms);
                work += ms;
            }
            stepTimes.push_back(double(pacer.nowNs() - start) / 1e6);
            stepWork.push_back(work);
        };
        for (int i = 0; i < kStepsAtEachEnd; ++i) step();
        screen->memberIndex = members - kStepsAtEachEnd - 2;
        screen->var11 = screen->memberIndex + 1;
        for (int i = 0; i < kStepsAtEachEnd; ++i) step();
    }
    reportTimes(state, "scroll", scroll);
    reportTimes(state, "step_frame", stepFrames);
    reportTimes(state, "step", stepTimes);
    reportTimes(state, "step_work", stepWork);
    reportTimes(state, "step_frame_cpu", stepCpu);
    state.counters["step_frame_worst_cpu_ms"] = worstParts.cpu;
    state.counters["step_frame_worst_events_ms"] = worstParts.events;
    state.counters["step_frame_worst_change_ms"] = worstParts.change;
    state.counters["step_frame_worst_paint_ms"] = worstParts.paint;
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
}
BENCHMARK(BM_GuestBrowsing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
