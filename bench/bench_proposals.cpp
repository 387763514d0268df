// The daily proposals at scale, one frame at a time: the proposals screen holding
// 1,000 and 10,000 members (the card scrolled from top to bottom, then stepping
// on from member to member with the move-in transition), and a swipe through
// 1,000 and 10,000 photos in the card's pager and in the photo viewer. A frame
// is the state change plus drawing the window. Reports median, p99 and worst.
#include "bench/BenchSupport.h"
#include "features/browse/ImageBrowserController.h"
#include "features/browse/MemberCard.h"
#include "features/browse/PhotoPager.h"
#include "features/dating/DatingController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/Window.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

using namespace rwa;

namespace {

constexpr double kCardPointsPerFrame = 4000.0 / 60;

struct FrameTimes {
    std::vector<double> ms;
    void report(benchmark::State& state)
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        state.counters["frames"] = double(s.size());
        state.counters["median_ms"] = s.empty() ? 0 : s[s.size() / 2];
        state.counters["p99_ms"] = s.empty() ? 0 : s[std::min(s.size() - 1, s.size() * 99 / 100)];
        state.counters["worst_ms"] = s.empty() ? 0 : s.back();
    }
};

// Times `change` plus a redraw of `window` into `canvas`.
void frame(FrameTimes& t, QWidget* window, QImage& canvas, const std::function<void()>& change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPainter painter(&canvas);
    window->render(&painter);
    painter.end();
    t.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    // Between frames the event loop runs (replies, finished downloads), as on screen.
    QCoreApplication::processEvents();
}

// A swipe at three frames a page from the first page to the last.
void swipe(FrameTimes& t, QWidget* window, PagedScrollView* scroll, int pages)
{
    QImage canvas(window->size(), QImage::Format_ARGB32_Premultiplied);
    const double w = scroll->width();
    const double end = (pages - 1) * w;
    for (double x = 0;; x += w / 3) {
        const double target = std::min(x, end);
        frame(t, window, canvas, [&] { scroll->setContentOffset(QPointF(target, 0)); });
        if (target >= end) break;
    }
}

using bench::runEvents;

std::string proposalsReply(int count)
{
    static const char* interests = "旅行|icon-travel,读书|icon-read,电影|icon-movie,音乐|icon-music,美食|icon-food";
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        QJsonObject o;
        o["MatchID"] = QString::number(900000 + i);
        o["ToIDNo"] = 30000 + i;
        o["displayName"] = QStringLiteral("会员%1").arg(i);
        o["birthday"] = 22 + i % 15;
        if (i % 10 == 0) o["Professional"] = QStringLiteral("工程师");
        o["DayInfo"] = QStringLiteral("12月14日");
        o["AllDatingCount"] = count;
        o["MatchCount"] = count;
        if (i % 10 == 0) o["Sex"] = i % 2 == 0;
        if (i % 10 == 0) o["Height"] = QStringLiteral("%1cm").arg(155 + i % 30);
        if (i % 10 == 0) o["Income"] = QStringLiteral("8000-12000元");
        if (i % 10 == 0) o["Education"] = QStringLiteral("本科");
        if (i % 10 == 0) o["Remarks"] = QStringLiteral("喜欢旅行和摄影。");
        if (i % 10 == 0) o["MateInfo"] = QStringLiteral("25-32岁,165cm以上,本科以上");
        if (i % 10 == 0) o["RecommendInfo"] = QStringLiteral("同城,年龄相当,学历相当");
        if (i % 10 == 0) o["MemberInterest"] = QString::fromUtf8(interests);
        if (i % 10 == 0) o["MemberLikeSports"] = QStringLiteral("跑步|icon-run,游泳|icon-swim");
        o["MemberPhotoPaths"] = QStringLiteral("/m/%1_1.png,/m/%1_2.png,/m/%1_3.png").arg(i);
        if (i % 10 == 0) o["ifAdviser"] = i % 4 == 0 ? "1" : "0";
        list.append(o);
    }
    QJsonObject r;
    r["Status"] = true;
    r["csTelephone"] = "400-000-0000";
    r["dating"] = list;
    return QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString();
}

void pointAt(dbl::ServiceDouble& service)
{
    const QString root = QString::fromStdString(service.root());
    ServiceConfig::setApiRoot(root);
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    AppState::shared()->imgdomain = root + QStringLiteral("/img");
    AppState::shared()->AFNetWork = true;
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
    UserDefaults::standard().setObject(QStringLiteral("user"),
                                       QVariantMap{{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 1}});
    AppState::shared()->isShowOne = true;
}

void BM_ProposalsScreen(benchmark::State& state)
{
    const int members = int(state.range(0));
    const int steps = std::min(members - 1, 300);
    dbl::ServiceDouble service;
    service.start();
    service.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json(proposalsReply(members)));
    pointAt(service);
    FrameTimes scroll, step;
    for (auto _ : state) {
        Window window;
        auto* dating = new DatingController();
        window.setRootViewController(new NavigationController(dating));
        window.makeKeyAndVisible();
        QElapsedTimer feed; // the list through the API client and the double: not a frame
        feed.start();
        runEvents([&] { return dating->memberInfos.size() == members && !dating->loadingCover(); }, 60000);
        state.counters["feed_ms"] = double(feed.elapsed());
        if (dating->memberInfos.size() != members) {
            const std::string why = "the proposals did not load: " + std::to_string(dating->memberInfos.size()) +
                                    " members, cover " + (dating->loadingCover() ? "on" : "gone") + ", " +
                                    std::to_string(service.requests().size()) + " requests, title " +
                                    dating->title().toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&canvas);
            window.render(&p);
        }
        auto* card = qobject_cast<CardScrollView*>(dating->webView());
        for (double y = 0;; y += kCardPointsPerFrame) {
            const double target = std::min(y, card->maximumOffset());
            frame(scroll, &window, canvas, [&] { card->setContentOffset(QPointF(0, target)); });
            if (target >= card->maximumOffset()) break;
        }
        for (int i = 0; i < steps; ++i) {
            frame(step, &window, canvas, [&] {
                if (LayerTransition* t = LayerTransition::running(dating->webView())) t->finish();
                dating->nextUser();
            });
        }
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["members"] = members;
    state.counters["scroll_median_ms"] = 0;
    scroll.report(state);
    state.counters["scroll_median_ms"] = state.counters["median_ms"];
    state.counters["scroll_worst_ms"] = state.counters["worst_ms"];
    step.report(state);
    state.counters["step_median_ms"] = state.counters["median_ms"];
    state.counters["step_p99_ms"] = state.counters["p99_ms"];
    state.counters["step_worst_ms"] = state.counters["worst_ms"];
    state.counters.erase("median_ms");
    state.counters.erase("p99_ms");
    state.counters.erase("worst_ms");
    state.counters.erase("frames");
    service.stop();
}
BENCHMARK(BM_ProposalsScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardPagerSwipe(benchmark::State& state)
{
    const int photos = int(state.range(0));
    dbl::ServiceDouble service;
    service.start();
    pointAt(service);
    FrameTimes t;
    for (auto _ : state) {
        QWidget window;
        window.resize(375, 667);
        auto* scroll = new PagedScrollView(&window);
        scroll->setGeometry(0, 64, 375, 375);
        PhotoPager pager(scroll, PhotoPager::Config{});
        for (int i = 0; i < photos; ++i) pager.imageData << QStringLiteral("/p/%1.png").arg(i);
        window.show();
        pager.setupScrollView();
        swipe(t, &window, scroll, photos);
        if (pager.madeViewCount() > 4) state.SkipWithError("pages are not reused");
        state.counters["page_views"] = pager.madeViewCount();
    }
    state.counters["photos"] = photos;
    t.report(state);
    service.stop();
}
BENCHMARK(BM_CardPagerSwipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewerSwipe(benchmark::State& state)
{
    const int photos = int(state.range(0));
    dbl::ServiceDouble service;
    service.start();
    pointAt(service);
    FrameTimes t;
    for (auto _ : state) {
        Window window;
        auto* base = new ViewController();
        auto* nav = new NavigationController(base);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto* viewer = new ImageBrowserController();
        viewer->index1 = ImageBrowserController::PhotoPaths;
        for (int i = 0; i < photos; ++i) viewer->mutarray << QStringLiteral("/p/%1.png").arg(i);
        viewer->index = 1;
        nav->pushViewController(viewer, false);
        QCoreApplication::processEvents();
        swipe(t, &window, viewer->scroll, photos);
        if (viewer->madePageCount() > 4) state.SkipWithError("pages are not reused");
        state.counters["page_views"] = viewer->madePageCount();
    }
    state.counters["photos"] = photos;
    t.report(state);
    service.stop();
}
BENCHMARK(BM_ViewerSwipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
