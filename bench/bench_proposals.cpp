// The daily proposals at scale, at a display's pace (60 frames a second): the proposals
// screen holding 1,000 and 10,000 members (the card scrolled from top to bottom, then
// stepping on from member to member, each step from the tap until its move-in
// transition has ended), and a swipe through the first 60 pages of 1,000 and 10,000
// photos in the card's pager and in the photo viewer. The photos are JPEGs the service
// double serves; the image loader downloads and decodes them as on screen (its caches
// emptied first). A frame is what came in since the last frame (replies, decoded
// photos, timers, the transition's steps, posted layouts), the change and painting the
// window. Reports median, p99 and worst of the frames, and of the steps their length and
// their work (the sum of their frames).
#include "bench/BenchSupport.h"
#include "features/common/ImageBrowserController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingController.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/LayerTransition.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PagedScrollView.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"
#include "platform/views/ZoomingPhotoPage.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

using namespace rwa;

namespace {

constexpr double kCardPointsPerFrame = 4000.0 / 60;
constexpr int kSwipePages = 61; // pages swiped at the display's pace, from the first
constexpr int kSteps = 20;      // steps to the next member, each until its transition has ended

using bench::FramePacer;
using bench::reportTimes;

// Whether a picture of the photo set (not a placeholder) is on screen in `scroll`.
bool photoOnScreen(QWidget* scroll)
{
    auto onScreen = [scroll](QWidget* w) {
        return w->isVisibleTo(scroll) && QRect(w->mapTo(scroll, QPoint(0, 0)), w->size()).intersects(scroll->rect());
    };
    // A loaded photo, at whatever size it was decoded: not the pager's placeholder.
    const qint64 placeholder = Bundle::image(PhotoPager::Config{}.placeholder).cacheKey();
    for (QLabel* label : scroll->findChildren<QLabel*>())
        if (!label->pixmap().isNull() && label->pixmap().cacheKey() != placeholder && onScreen(label)) return true;
    for (ZoomingPhotoPage* page : scroll->findChildren<ZoomingPhotoPage*>())
        if (page->hasLoadedImage() && onScreen(page)) return true;
    return false;
}

// A swipe from the first page through kSwipePages pages, three frames a page, at the
// display's pace: each frame counts what came in since the last (downloaded and decoded
// photos handed over, layouts). Counts the pages whose photo was on screen when the
// swipe reached them.
void swipe(std::vector<double>& frames, int& photosShown, QWidget* window, PagedScrollView* scroll, int pages)
{
    FramePacer pacer(window);
    const double w = scroll->width();
    const int last = std::min(pages, kSwipePages) - 1;
    for (int page = 0; page < last; ++page) {
        for (int k = 1; k <= 3; ++k) {
            const double x = (page + k / 3.0) * w;
            frames.push_back(pacer.frame([&] { scroll->setContentOffset(QPointF(x, 0)); }));
        }
        // The page rests a moment (five frames) before the next swipe, as under a finger.
        for (int k = 0; k < 5; ++k) frames.push_back(pacer.frame());
        if (photoOnScreen(scroll)) ++photosShown;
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

// The double serves `members` proposals and the three photos of each.
void serveProposals(dbl::ServiceDouble& service, int members)
{
    service.on("GET", "/v5/Dating/MemberDatingJson", dbl::Reply::json(proposalsReply(members)));
    bench::servePhotos(service, members * 3,
                       [](int i) { return QStringLiteral("/m/%1_%2.png").arg(i / 3).arg(i % 3 + 1).toStdString(); });
}

// A member signed in, reachable, with the client as at launch.
void signInMember()
{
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
    const int steps = std::min(members - 1, kSteps);
    dbl::ServiceDouble service;
    service.start();
    serveProposals(service, members);
    const bench::ServiceRootsOnDouble roots(service);
    signInMember();
    std::vector<double> scroll, stepFrames, stepTimes, stepWork;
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
            const std::string why = "the proposals did not load: " + std::to_string(dating->memberInfos.size())
                                    + " members, cover " + (dating->loadingCover() ? "on" : "gone") + ", "
                                    + std::to_string(service.requests().size()) + " requests, title "
                                    + dating->title().toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        FramePacer pacer(&window);
        for (int i = 0; i < 30; ++i) pacer.frame(); // the first photos arrive before the scroll starts
        auto* card = qobject_cast<CardScrollView*>(dating->webView());
        for (double y = 0;; y += kCardPointsPerFrame) {
            const double target = std::min(y, card->maximumOffset());
            scroll.push_back(pacer.frame([&] { card->setContentOffset(QPointF(0, target)); }));
            if (target >= card->maximumOffset()) break;
        }
        // A step: the tap's change, then frames until the move-in transition has ended.
        for (int i = 0; i < steps; ++i) {
            const qint64 start = pacer.nowNs();
            double work = pacer.frame([&] { dating->nextUser(); });
            stepFrames.push_back(work);
            while (LayerTransition::running(dating->webView())) {
                const double ms = pacer.frame();
                stepFrames.push_back(ms);
                work += ms;
            }
            stepTimes.push_back(double(pacer.nowNs() - start) / 1e6);
            stepWork.push_back(work);
        }
    }
    state.counters["members"] = members;
    state.counters["transition_ms"] = double(DatingController::kTransitionMs);
    reportTimes(state, "scroll", scroll);
    reportTimes(state, "step_frame", stepFrames);
    reportTimes(state, "step", stepTimes);
    reportTimes(state, "step_work", stepWork);
    service.stop();
}
BENCHMARK(BM_ProposalsScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CardPagerSwipe(benchmark::State& state)
{
    const int photos = int(state.range(0));
    dbl::ServiceDouble service;
    service.start();
    bench::servePhotos(service, photos, [](int i) { return QStringLiteral("/p/%1.jpg").arg(i).toStdString(); });
    const bench::ServiceRootsOnDouble roots(service);
    signInMember();
    std::vector<double> t;
    int shown = 0;
    for (auto _ : state) {
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        QWidget window;
        window.resize(375, 667);
        auto* scroll = new PagedScrollView(&window);
        scroll->setGeometry(0, 64, 375, 375);
        PhotoPager pager(scroll, PhotoPager::Config{});
        for (int i = 0; i < photos; ++i) pager.imageData << QStringLiteral("/p/%1.jpg").arg(i);
        window.show();
        pager.setupScrollView();
        swipe(t, shown, &window, scroll, photos);
        if (pager.madeViewCount() > 4) state.SkipWithError("pages are not reused");
        state.counters["page_views"] = pager.madeViewCount();
    }
    state.counters["photos"] = photos;
    state.counters["pages_swiped"] = std::min(photos, kSwipePages) - 1;
    state.counters["photos_on_screen"] = shown;
    state.counters["photo_requests"] = double(service.requestCount());
    reportTimes(state, "frame", t);
    service.stop();
}
BENCHMARK(BM_CardPagerSwipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewerSwipe(benchmark::State& state)
{
    const int photos = int(state.range(0));
    dbl::ServiceDouble service;
    service.start();
    bench::servePhotos(service, photos, [](int i) { return QStringLiteral("/p/%1.jpg").arg(i).toStdString(); });
    const bench::ServiceRootsOnDouble roots(service);
    signInMember();
    std::vector<double> t;
    int shown = 0;
    for (auto _ : state) {
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        Window window;
        auto* base = new ViewController();
        auto* nav = new NavigationController(base);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        auto* viewer = new ImageBrowserController();
        viewer->index1 = ImageBrowserController::PhotoPaths;
        for (int i = 0; i < photos; ++i) viewer->mutarray << QStringLiteral("/p/%1.jpg").arg(i);
        viewer->index = 1;
        nav->pushViewController(viewer, false);
        QCoreApplication::processEvents();
        swipe(t, shown, &window, viewer->scroll, photos);
        if (viewer->madePageCount() > 4) state.SkipWithError("pages are not reused");
        state.counters["page_views"] = viewer->madePageCount();
    }
    state.counters["photos"] = photos;
    state.counters["pages_swiped"] = std::min(photos, kSwipePages) - 1;
    state.counters["photos_on_screen"] = shown;
    state.counters["photo_requests"] = double(service.requestCount());
    reportTimes(state, "frame", t);
    service.stop();
}
BENCHMARK(BM_ViewerSwipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The picture of the screen a push keeps for the swipe back, taken of the proposals
// screen with its card and photos in the app's stack and tab bar: copied from what the
// window drew (`ATNavigationController::capture`) against the screen painted again
// (QWidget::grab, the former way), rounds interleaved. Each round first marks a button's
// patch changed, as the tap that pushes does; both end with the picture taken and the
// window drawn up to date.
void BM_PushShot(benchmark::State& state)
{
    const int members = 50;
    dbl::ServiceDouble service;
    service.start();
    serveProposals(service, members);
    const bench::ServiceRootsOnDouble roots(service);
    signInMember();
    std::vector<double> copied, painted;
    for (auto _ : state) {
        Window window;
        auto* dating = new DatingController();
        auto* nav = ATNavigationController::createAppNavigationController(dating);
        auto* tabs = new TabBarControllerBase();
        tabs->setViewControllers({nav});
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
        runEvents([&] { return dating->memberInfos.size() == members && !dating->loadingCover(); }, 60000);
        FramePacer pacer(&window);
        for (int i = 0; i < 30; ++i) pacer.frame(); // the photos arrive
        QWidget* screen = tabs->view();
        for (int round = 0; round < 60; ++round) {
            const bool copy = round % 2 == 0;
            screen->update(QRect(20, 300, 80, 40));
            QElapsedTimer t;
            t.start();
            const QPixmap shot = copy ? nav->capture() : screen->grab(screen->rect());
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
            (copy ? copied : painted).push_back(double(t.nsecsElapsed()) / 1e6);
            benchmark::DoNotOptimize(shot.cacheKey());
            pacer.frame();
        }
    }
    reportTimes(state, "copied", copied);
    reportTimes(state, "painted", painted);
    service.stop();
}
BENCHMARK(BM_PushShot)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
