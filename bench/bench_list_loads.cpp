// Loading member lists of 1,000, 10,000 and 100,000 members through the real API
// client from the service double: the proposals, guest browsing and the arrangement
// list under consideration. Each run opens the screen in a window and turns the event
// loop (a real one) until the screen holds the whole list and has drawn it. Reports
// the load time (screen made to list shown), the reply's size, and from a stall
// detector (a main-thread timer ticking every 2 ms) the longest stretch the main
// thread did not turn its loop, and how many stretches were longer than a frame (16 ms),
// and the resident memory before, at the peak of and after the load, and per member.
#include "bench/BenchSupport.h"
#include "app/FirstScreensWarmUp.h"
#include "bench/StallDetector.h"
#include "features/browse/AimLookViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/common/MemberCard.h"
#include "features/common/PhotoPager.h"
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/TextWarmUp.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <utility>

using namespace rwa;

namespace {

enum class List { Proposals, Guests, Arrangements };

// A member as the proposals and guest browsing list them, every field filled.
void appendMember(std::string& body, int i, int count)
{
    static const char* const interests[] = {"旅游|icon-travel", "看电影|icon-movie", "音乐|icon-music", "美食|icon-food"};
    const std::string id = std::to_string(100000 + i);
    if (i) body += ',';
    body += R"({"MatchID":")" + id + R"(","MemberID":)" + id + R"(,"ToIDNo":)" + id + R"(,"displayName":"会员)"
            + std::to_string(i) + R"(","birthday":)" + std::to_string(20 + i % 20) + R"(,"DayInfo":"12月14日","AllDatingCount":)"
            + std::to_string(count) + R"(,"MatchCount":)" + std::to_string(count) + R"(,"Sex":)" + (i % 2 ? "true" : "false")
            + R"(,"Height":"165cm","Education":"本科","Professional":"设计师","Income":"8000-12000元",)"
            + R"("ResidenceProvince":"上海","ResidenceCity":"上海","VIPFlag":")" + (i % 5 ? "0" : "1")
            + R"(","MemberPhotoPaths":"/p/)" + id + R"(_1.png,/p/)" + id + R"(_2.png",)"
            + R"("Remarks":"周末喜欢去看展，也喜欢在家做饭。","MateInfo":"25-32岁,165cm以上",)" + R"("MemberInterest":")"
            + interests[i % 4] + "," + interests[(i + 1) % 4]
            + R"(","MemberLikeSports":"跑步|icon-run,游泳|icon-swim","ifAdviser":"0"})";
}

// An arrangement row as the list under consideration gives it.
void appendRecord(std::string& body, int i)
{
    const std::string no = std::to_string(i + 1);
    const std::string other = std::to_string(20000 + i);
    if (i) body += ',';
    body += R"({"DatingNo":)" + no + R"(,"ID":)" + no + R"(,"DatingType":1,"Status":2,"FromIDNo":10000,"ToIDNo":)" + other
            + R"(,"FromDisplayName":"我","ToDisplayName":"对方)" + no
            + R"(","FromBirthday":28,"ToBirthday":27,"FromProfessional":"工程师","ToProfessional":"教师",)"
            + R"("SendMemberFlag":true,"ReceiveMemberFlag":true,"RemainingTime":"剩余2天","MatchID":"C)" + no
            + R"(","ToPhoto":"/a/)" + std::to_string(i % 1000) + R"(.png"})";
}

std::string listReply(List list, int count)
{
    const char* key = list == List::Proposals ? "dating" : list == List::Guests ? "MYM" : "ConsiderDating";
    std::string body = std::string(R"({"Status":true,"Message":"","csTelephone":"400-000-0000",")") + key + R"(":[)";
    body.reserve(size_t(count) * 520);
    for (int i = 0; i < count; ++i) {
        if (list == List::Arrangements) appendRecord(body, i);
        else appendMember(body, i, count);
    }
    return body + "]}";
}

std::string pathOf(List list)
{
    switch (list) {
    case List::Proposals:
        return "/v5/Dating/MemberDatingJson";
    case List::Guests:
        return "/v5" + AimLookViewController::listPath().toStdString();
    case List::Arrangements:
        return "/v5/Dating/GetConsiderDatingList";
    }
    return {};
}

// Turns a real event loop until done() or `ms` have passed.
void loopUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QElapsedTimer t;
    t.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > ms) loop.quit();
    });
    check.start();
    if (!done()) loop.exec();
}

// A list never loads into the app's first screen. While the launch picture shows, the app
// decodes the proposals' pictures on workers and draws the first screens' texts ahead
// (each face and size's engine made once per process); the guest chooser, which opens
// before the guests' list, has their card's placeholders made on a worker. Done here
// once, untimed, before the first load, so a load is measured in the state the app is in
// when its list comes, whichever case runs first.
void warmUpAsTheAppDoes()
{
    static bool done = false;
    if (std::exchange(done, true)) return;
    DatingController::prefetchPictures();
    MemberCard::prefetchPlaceholder(MemberCard::Host::Guest);
    PhotoPager::prefetchPagePlaceholder(MemberCard::Config::forHost(MemberCard::Host::Guest).placeholder);
    startFirstScreensWarmUp();
    loopUntil([] { return TextWarmUp::stepsDone() >= TextWarmUp::stepsQueued(); }, 30000);
    loopUntil([] { return false; }, 100); // the workers' pictures are in
}

void BM_ListLoad(benchmark::State& state)
{
    warmUpAsTheAppDoes();
    const List list = List(state.range(0));
    const int count = int(state.range(1));
    dbl::ServiceDouble service;
    if (service.start() <= 0) {
        state.SkipWithError("no service double");
        return;
    }
    const std::string body = listReply(list, count);
    // With a charset the double sends the body as it is (it compresses a bare
    // "application/json" itself, which would be timed here too).
    service.on("GET", pathOf(list), dbl::Reply::text(body, "application/json; charset=utf-8"));
    for (const char* p : {"/v5/Dating/GetPendingDating", "/v5/Dating/GetReachDating"})
        service.on("GET", p, dbl::Reply::json(R"({"Status":true,"Pending":[],"Reach":[]})"));
    const bench::ServiceRootsOnDouble roots(service);
    AppState::shared()->AFNetWork = true;
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
    UserDefaults::standard().setObject(QStringLiteral("user"),
                                       QVariantMap{{"PhotoNo", 1}, {"AppVersionCode", 5}, {"validateSatus", 1}});

    bench::StallDetector stalls;
    double longest = 0, longestCpu = 0, cpuInLongest = 0, longestAt = 0, loadMs = 0;
    int over = 0;
    double rssBefore = 0, rssPeak = 0, rssLoaded = 0, rssEmptied = 0;
    for (auto _ : state) {
        Window window;
        window.makeKeyAndVisible();
        loopUntil([] { return false; }, 50); // the window is up before the clock starts
        rssBefore = bench::rssMb();
        bench::resetPeakRss();
        QElapsedTimer load;
        stalls.start();
        load.start();
        std::function<qsizetype()> held;
        if (list == List::Proposals) {
            auto* screen = new DatingController();
            window.setRootViewController(new NavigationController(screen));
            held = [screen] { return screen->loadingCover() ? 0 : screen->memberInfos.size(); };
        } else if (list == List::Guests) {
            auto* screen = new AimLookViewController();
            screen->Sex = QStringLiteral("false");
            screen->DeviceToken = QString(64, QLatin1Char('b'));
            window.setRootViewController(ATNavigationController::createAppNavigationController(screen));
            held = [screen] { return screen->memberInfos.size(); };
        } else {
            auto* screen = new DatingArrangeController();
            auto* tab = new TabBarControllerBase();
            tab->setViewControllers({new ViewController(), new NavigationController(screen)});
            tab->setSelectedIndex(1);
            window.setRootViewController(tab);
            held = [screen] { return screen->listOf(ArrangementConsider).size(); };
        }
        loopUntil([&] { return held() == count; }, 120000);
        // The list's first frame is drawn before the clock stops.
        window.repaint();
        const double ms = double(load.nsecsElapsed()) / 1e6;
        loopUntil([] { return false; }, 20);
        stalls.stop();
        // The models alone stay: the reply's body and its parsed tree went with the worker's task.
        rssPeak = bench::peakRssMb();
        rssLoaded = bench::rssMb();
        if (held() != count) {
            state.SkipWithError("the list did not load");
            break;
        }
        state.SetIterationTime(ms / 1000);
        longest = stalls.longestMs();
        cpuInLongest = stalls.cpuInLongestMs();
        longestAt = stalls.longestEndedAtMs();
        loadMs = ms;
        longestCpu = stalls.longestCpuMs();
        over = stalls.gapsOver(16);
        window.setRootViewController(new ViewController());
        loopUntil([] { return false; }, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rssEmptied = bench::rssMb();
    }
    state.counters["members"] = count;
    state.counters["reply_MB"] = double(body.size()) / (1024.0 * 1024.0);
    state.counters["longest_main_ms"] = longest;
    state.counters["stalls_over_16ms"] = over;
    // The main thread's own processor time in that longest stretch, and the most it used
    // in any one stretch: a stretch far longer than its processor time waited for the
    // processor, which the machine's other work held.
    state.counters["cpu_in_longest_ms"] = cpuInLongest;
    state.counters["longest_main_cpu_ms"] = longestCpu;
    // When that stretch ended, in ms from the screen's making (the load ends at load_ms).
    state.counters["longest_ended_at_ms"] = longestAt;
    state.counters["load_ms"] = loadMs;
    // Resident memory (MB): before the screen was made, at the peak of the load, with the
    // list loaded and shown, and after the screen went; and what each loaded member costs.
    state.counters["rss_before_MB"] = rssBefore;
    state.counters["rss_peak_MB"] = rssPeak;
    state.counters["rss_loaded_MB"] = rssLoaded;
    state.counters["rss_screen_gone_MB"] = rssEmptied;
    state.counters["KB_per_member"] = (rssLoaded - rssBefore) * 1024.0 / count;
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    service.stop();
}
BENCHMARK(BM_ListLoad)
    ->ArgNames({"list", "members"})
    ->ArgsProduct({{int(List::Proposals), int(List::Guests), int(List::Arrangements)}, {1000, 10000, 100000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
