// The date arrangement lists at 10,000 records, one frame at a time: each list of
// the arrangement screen (under consideration, pending with received invitations
// first, pending with received invitations only, to pay) and the expired list,
// loaded through the API client from the service double, scrolled from top to
// bottom at a brisk fling speed. The rows' photos come from the double through the
// image loader (the caches are emptied first), so pictures arrive while the list
// moves, as on screen. A frame is the scroll step, the rows it lays out and fills,
// and drawing the window; between frames the event loop runs (replies, decoded
// pictures). Reports median, 99th percentile and worst of the frames, the thread's
// own time in the slowest frame, and as a yardstick of the machine the worst of as
// many frames of the same screen drawn again with nothing moving ("still_"): on a
// shared machine a frame now and then takes far longer with no work of its own.
// A frame that shows a kind of row for the first time (a cell class with a set of
// shown parts no row showed before: a new cell, or a state such as the hurry button
// or the accept and refuse glyphs first drawn) is counted apart ("first_kind_"),
// and the other frames ("steady_") show what the scroll costs once each kind is known.
//
// The hand-over (BM_ArrangementHandOver): the screen on view takes a finished list of
// 10,000 or 100,000 records, read already as the worker leaves it, and reloads its
// table; the time of that one step on the main thread and its processor time.
//
// A later page (BM_ArrangementPageAppend): the pending list of 1,000 or 100,000 received
// invitations takes a further page of 200 records, read already as the worker leaves
// it; the main thread's processor time of that step, with the list on view (the table
// reloaded) and with another list on view (the page taken alone).
//
// The yardstick of those frames (BM_MachineStalls): units of fixed arithmetic, about
// 1.5 ms each, for a minute on the bench's own thread, and how many of them the thread's
// processor time shows over 5 and 10 ms. The work of every unit is the same, so a long
// one is time the machine held the processor (a virtual machine that reports no steal
// time counts it as the thread's own).
//
// RWA_SLOW_FRAME_CPU_MS=<ms> prints each scroll frame whose processor time passes it:
// its phases (the scroll step, deleting the rows let go, drawing) and its span on the
// monotonic clock, to find it in a profile (`perf record -k CLOCK_MONOTONIC`).
#include "bench/BenchSupport.h"
#if __has_include("features/dating/ArrangementRowWarmUp.h")
#include "features/dating/ArrangementRowWarmUp.h"
#endif
#include "features/dating/DatingArrangeController.h"
#include "features/dating/DatingTableController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/models/DatingPage.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace rwa;

namespace {

constexpr int kRows = 10000;
constexpr int kPhotos = 1000;                   // distinct members' photos; rows repeat them
constexpr double kPointsPerFrame = 4000.0 / 60; // a fling of 4,000 points a second at 60 frames a second

enum class ListCase { Consider, Pending, Received, Reach, Expired };

struct CaseInfo {
    const char* path;
    const char* key;
    qint64 segment; // -1: the expired list
};

CaseInfo infoOf(ListCase c)
{
    switch (c) {
    case ListCase::Consider:
        return {"/v5/Dating/GetConsiderDatingList", "ConsiderDating", ArrangementConsider};
    case ListCase::Pending:
        return {"/v5/Dating/GetPendingDating", "Pending", ArrangementPending};
    case ListCase::Received:
        return {"/v5/Dating/GetPendingDating", "Pending", ArrangementPending};
    case ListCase::Reach:
        return {"/v5/Dating/GetReachDating", "Reach", ArrangementReach};
    case ListCase::Expired:
        return {"/v5/Dating/GetExpiredDating", "Reach", -1};
    }
    return {};
}

QString photoPath(int i)
{
    return QStringLiteral("/a/%1.png").arg(i % kPhotos);
}

// One record; the row states cycle through what the list can hold.
QJsonObject record(ListCase c, int i)
{
    int type = i % 4 == 3 ? 2 : 1;
    int status = 2;
    switch (c) {
    case ListCase::Consider:
        break;
    case ListCase::Pending:
        type = i < kRows / 2 ? 2 : 1;
        status = i % 7 == 0 ? 3 : 2;
        break;
    case ListCase::Received:
        type = 2;
        status = i % 7 == 0 ? 3 : 2;
        break;
    case ListCase::Reach:
        status = 4;
        break;
    case ListCase::Expired:
        status = 2 + i % 3;
        break;
    }
    QJsonObject o{{"DatingNo", i},
                  {"ID", i},
                  {"DatingType", type},
                  {"Status", status},
                  {"FromIDNo", type == 2 ? 20000 + i : 10000},
                  {"ToIDNo", type == 2 ? 10000 : 20000 + i},
                  {"FromDisplayName", type == 2 ? QStringLiteral("会员%1").arg(i) : QStringLiteral("我")},
                  {"ToDisplayName", type == 2 ? QStringLiteral("我") : QStringLiteral("对方%1").arg(i)},
                  {"FromBirthday", 20 + i % 20},
                  {"ToBirthday", 22 + i % 15},
                  {"FromProfessional", i % 6 ? "设计师" : ""},
                  {"ToProfessional", i % 5 ? "工程师" : ""},
                  {"SendMemberFlag", i % 3 == 0},
                  {"ReceiveMemberFlag", i % 2 == 0},
                  {"SendMemberPayStatus", i % 2 == 0},
                  {"ReceiveMemberPayStatus", i % 5 == 0},
                  {"SendMemberHurryFlag", i % 3 == 1},
                  {"ReceiveMemberHurryFlag", i % 4 == 1},
                  {"RemainingTime", QStringLiteral("剩余%1天").arg(1 + i % 3)},
                  {"csTelephone", "400-000-0000"},
                  {"MatchID", QStringLiteral("M%1").arg(i)}};
    o[type == 2 ? "FromChop_path_100X100" : "ToChop_path_100X100"] = photoPath(i);
    return o;
}

QJsonObject listObject(ListCase c, int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) list.append(record(c, i));
    QJsonObject o{{"Status", true}};
    o[QString::fromLatin1(infoOf(c).key)] = list;
    return o;
}

std::string listReply(ListCase c)
{
    return QJsonDocument(listObject(c, kRows)).toJson(QJsonDocument::Compact).toStdString();
}

// A 100 x 100 photo as the image host serves it.
std::string photoBytes(int i)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 120, 220));
    QPainter p(&img);
    p.setBrush(QColor::fromHsv((i * 71) % 360, 160, 160));
    p.drawEllipse(20, 15, 60, 70);
    p.end();
    return dbl::encodePng(img);
}

// The time this thread ran, in milliseconds: a frame whose wall time is far above it
// waited for the processor (other work on a shared machine), not for the list.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

using bench::runEvents;

double monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A row's kind: its cell class and which of its named parts it shows.
QString kindOf(const TableViewCell* cell)
{
    QStringList shown;
    for (const QWidget* w : cell->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && w->isVisibleTo(cell)) shown << w->objectName();
    shown.sort();
    return QString::fromLatin1(cell->metaObject()->className()) + QLatin1Char(':') + shown.join(QLatin1Char(','));
}

// Adds the kinds of the rows on view to `seen`; returns how many were new.
int newKinds(TableView* table, QSet<QString>& seen)
{
    int added = 0;
    for (const TableViewCell* cell : table->visibleCells())
        if (!seen.contains(kindOf(cell))) seen.insert(kindOf(cell)), ++added;
    return added;
}

void spin(int ms)
{
    runEvents([] { return false; }, ms);
}

// Starts the double with every arrangement list empty; false (the run skipped) when it does not start.
bool startWithEmptyLists(dbl::ServiceDouble& service, benchmark::State& state)
{
    if (service.start() <= 0) {
        state.SkipWithError("no service double");
        return false;
    }
    const std::string empty = R"({"Status":true,"ConsiderDating":[],"Pending":[],"Reach":[]})";
    for (const char* p : {"/v5/Dating/GetConsiderDatingList", "/v5/Dating/GetPendingDating", "/v5/Dating/GetReachDating",
                          "/v5/Dating/GetExpiredDating"})
        service.on("GET", p, dbl::Reply::json(empty));
    return true;
}

void BM_ArrangementScroll10000Rows(benchmark::State& state, ListCase which)
{
    const CaseInfo info = infoOf(which);
    dbl::ServiceDouble service;
    if (!startWithEmptyLists(service, state)) return;
    service.on("GET", info.path, dbl::Reply::json(listReply(which)));
    for (int i = 0; i < kPhotos; ++i) service.serveFile("/img" + photoPath(i).toStdString(), "image/png", photoBytes(i));

    const bench::ServiceRootsOnDouble roots(service);
    AppState* app = AppState::shared();
    app->AFNetWork = true;
    app->change1 = QStringLiteral("0");
    app->change2 = QStringLiteral("0");
    app->dic = {{QStringLiteral("validateSatus"), 1}};
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);

    std::vector<double> frames, cpu, still, firstKind, steady;
    int liveCells = 0, kinds = 0;
    double firstFrame = 0;
    for (auto _ : state) {
        ImageLoader::shared().clearMemoryCache();
        ImageLoader::shared().clearDiskCache();
        Window window;
        TableView* table = nullptr;
        std::function<qsizetype()> loaded;
        if (info.segment < 0) {
            auto* expired = new DatingTableController();
            expired->path = QStringLiteral("/Dating/GetExpiredDating");
            expired->showListType = QStringLiteral("expired");
            window.setRootViewController(new NavigationController(expired));
            window.makeKeyAndVisible();
            table = expired->tableView();
            loaded = [expired] { return expired->reachArr().size(); };
        } else {
            auto* screen = new DatingArrangeController();
            window.setRootViewController(new NavigationController(screen));
            window.makeKeyAndVisible();
            spin(100);
            if (info.segment != ArrangementConsider) {
                // As the member's tap on the segment: select it, then the screen switches.
                screen->segmentTitle()->setSelectedSegmentIndex(int(info.segment));
                screen->changeTitleNav(int(info.segment));
            }
            table = screen->tableView();
            loaded = [screen, segment = info.segment] { return screen->listOf(segment).size(); };
        }
        runEvents([&] { return loaded() == kRows; }, 60000);
        // The refresh header settles and the first screen of photos arrives.
        spin(1500);
        if (loaded() != kRows || !table) {
            std::string why = "the list did not load: " + std::to_string(loaded()) + " rows; requests:";
            for (const dbl::Request& r : service.requests()) why += " " + r.method + " " + r.path;
            state.SkipWithError(why.c_str());
            break;
        }
        QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            // The list is on screen before the scroll starts: its first frame is not a scroll
            // frame (the layout that made its first rows ran while the list loaded).
            QElapsedTimer first;
            first.start();
            QPainter painter(&canvas);
            window.render(&painter);
            firstFrame = double(first.nsecsElapsed()) / 1e6;
        }
        frames.clear();
        cpu.clear();
        firstKind.clear();
        steady.clear();
        QSet<QString> seen;
        newKinds(table, seen);
        QElapsedTimer timer;
        const char* slowEnv = std::getenv("RWA_SLOW_FRAME_CPU_MS");
        const double slowCpuMs = slowEnv ? std::atof(slowEnv) : 0;
        for (double y = 0;; y += kPointsPerFrame) {
            const double target = std::min(y, table->maximumOffset());
            const double cpuStart = threadCpuMs();
            const double monoStart = slowCpuMs > 0 ? monotonicMs() : 0;
            timer.start();
            table->setContentOffset(QPointF(0, target));
            const double cpuScrolled = threadCpuMs();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double cpuDeleted = threadCpuMs();
            QPainter painter(&canvas);
            window.render(&painter);
            painter.end();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            cpu.push_back(threadCpuMs() - cpuStart);
            const bool firstOfKind = newKinds(table, seen) > 0;
            (firstOfKind ? firstKind : steady).push_back(frames.back());
            if (slowCpuMs > 0 && cpu.back() > slowCpuMs)
                std::fprintf(stderr,
                             "slow frame %zu%s at %.0f: cpu %.2f ms (scroll %.2f, deletes %.2f, drawing %.2f), wall %.2f ms, "
                             "monotonic %.3f-%.3f s\n",
                             frames.size() - 1, firstOfKind ? " (first of a kind)" : "", target, cpu.back(),
                             cpuScrolled - cpuStart, cpuDeleted - cpuScrolled, cpuStart + cpu.back() - cpuDeleted, frames.back(),
                             monoStart / 1e3, monotonicMs() / 1e3);
            if (target >= table->maximumOffset()) break;
            // Between frames the event loop runs (pictures that arrived), as on screen.
            QCoreApplication::processEvents();
        }
        still.clear();
        for (size_t i = 0; i < frames.size(); ++i) {
            timer.start();
            QPainter painter(&canvas);
            window.render(&painter);
            painter.end();
            still.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(canvas.constBits());
        liveCells = table->liveCellCount();
        kinds = int(seen.size());
        if (loaded() != kRows) state.SkipWithError("the list changed while it scrolled");
        if (liveCells > 40) state.SkipWithError("rows are not reused");
    }
    service.stop();

    // Which frame was the slowest (0: the first frame of the scroll).
    state.counters["worst_at"] = frames.empty() ? 0 : double(std::max_element(frames.begin(), frames.end()) - frames.begin());
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["row_widgets"] = liveCells;
    state.counters["frames"] = double(sorted.size());
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["over_8ms"] = double(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 8; }));
    state.counters["worst_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
    std::sort(still.begin(), still.end());
    state.counters["still_p99_ms"] = still.empty() ? 0 : still[std::min(still.size() - 1, still.size() * 99 / 100)];
    state.counters["still_worst_ms"] = still.empty() ? 0 : still.back();
    // The frames that first showed a kind of row, apart from the rest.
    state.counters["row_kinds"] = kinds;
    state.counters["list_first_frame_ms"] = firstFrame;
    std::sort(firstKind.begin(), firstKind.end());
    state.counters["first_kind_frames"] = double(firstKind.size());
    state.counters["first_kind_worst_ms"] = firstKind.empty() ? 0 : firstKind.back();
    state.counters["first_kind_median_ms"] = firstKind.empty() ? 0 : firstKind[firstKind.size() / 2];
    bench::reportTimes(state, "steady", steady);
#if __has_include("features/dating/ArrangementRowWarmUp.h")
    // The rows of each kind drawn ahead while the list loaded: the longest of those steps.
    state.counters["warmup_longest_step_ms"] = ArrangementRowWarmUp::longestStepMs();
    state.counters["warmup_longest_step_cpu_ms"] = ArrangementRowWarmUp::longestStepCpuMs();
    state.counters["warmup_longest_step"] = ArrangementRowWarmUp::longestStep();
#endif
}
// The screen's table delegate with the heights asked row by row (as a delegate that does
// not say where they change): the yardstick of the hand-over, in the same binary.
struct RowByRowHeights : TableViewDelegate {
    explicit RowByRowHeights(TableViewDelegate* screen) : screen(screen) {}
    double heightForRow(TableView& t, const IndexPath& p) override { return screen->heightForRow(t, p); }
    double heightForHeader(TableView& t, int s) override { return screen->heightForHeader(t, s); }
    double heightForFooter(TableView& t, int s) override { return screen->heightForFooter(t, s); }
    QWidget* viewForHeader(TableView& t, int s) override { return screen->viewForHeader(t, s); }
    QWidget* viewForFooter(TableView& t, int s) override { return screen->viewForFooter(t, s); }
    TableViewDelegate* screen;
};

// A first page as the screen's worker leaves it: with room made for the pages after it,
// where the page can (the bench builds against a list that cannot, too).
template <class Page>
void asReadForTheScreen(Page& page)
{
    if constexpr (requires { page.makeRoomForLaterPages(); }) page.makeRoomForLaterPages();
}

// Member 10000 signed in, verified and online, the client as at launch.
void signInVerified()
{
    AppState* app = AppState::shared();
    app->AFNetWork = true;
    app->dic = {{QStringLiteral("validateSatus"), 1}};
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), 10000);
}

void BM_ArrangementHandOver(benchmark::State& state, ListCase which)
{
    const int rows = int(state.range(0));
    const bool rowByRow = state.range(1) != 0;
    const CaseInfo info = infoOf(which);
    dbl::ServiceDouble service;
    // The screens' own requests find empty lists: the list comes only through the hand-over.
    if (!startWithEmptyLists(service, state)) return;
    const bench::ServiceRootsOnDouble roots(service);
    signInVerified();

    // The page as the worker leaves it; each hand-over takes a copy of its list.
    const DatingPage read = datingPageFrom(listObject(which, rows).toVariantMap(), QString::fromLatin1(info.key));
    if (read.rows.size() != rows) {
        state.SkipWithError("the list was not read");
        return;
    }
    Window window;
    DatingArrangeController* screen = nullptr;
    DatingTableController* expired = nullptr;
    if (info.segment < 0) {
        // (Not run: the expired list appends what it takes to what it shows.)
        expired = new DatingTableController();
        expired->path = QStringLiteral("/Dating/GetExpiredDating");
        expired->showListType = QStringLiteral("expired");
        window.setRootViewController(new NavigationController(expired));
    } else {
        screen = new DatingArrangeController();
        window.setRootViewController(new NavigationController(screen));
    }
    window.makeKeyAndVisible();
    spin(300);
    if (screen && info.segment != ArrangementConsider) {
        screen->segmentTitle()->setSelectedSegmentIndex(int(info.segment));
        screen->changeTitleNav(int(info.segment));
        spin(300);
    }
    TableView* table = screen ? screen->tableView() : expired->tableView();
    RowByRowHeights yardstick(table->delegate());
    if (rowByRow) table->setDelegate(&yardstick);
    auto handOver = [&] {
        DatingPage page = read;
        if (screen) screen->applyPage(info.segment, 1, page);
        else expired->applyPage(page);
    };
    // The first hand-over makes the rows' cells; the ones measured reuse them.
    handOver();
    spin(100);
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const double cpuStart = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        handOver();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        // The list released and anything posted runs between two hand-overs.
        state.PauseTiming();
        spin(50);
        state.ResumeTiming();
    }
    if (table->numberOfRows(1) != rows) state.SkipWithError("the table does not show the list");
    if (rowByRow) table->setDelegate(yardstick.screen);
    service.stop();
    bench::reportTimes(state, "handover", wall);
    bench::reportTimes(state, "handover_cpu", cpu);
}
// A later page of the pending list taken on the main thread (see the top of the file).
void BM_ArrangementPageAppend(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const bool onView = state.range(1) != 0;
    constexpr int kPage = 200;
    dbl::ServiceDouble service;
    if (!startWithEmptyLists(service, state)) return;
    const bench::ServiceRootsOnDouble roots(service);
    signInVerified();
    auto readPage = [](int first, int count) {
        QJsonArray list;
        for (int i = 0; i < count; ++i) list.append(record(ListCase::Received, first + i));
        return datingPageFrom(QJsonObject{{"Pending", list}}.toVariantMap(), QStringLiteral("Pending"));
    };
    DatingPage whole = readPage(0, rows);
    asReadForTheScreen(whole);
    Window window;
    auto* screen = new DatingArrangeController();
    window.setRootViewController(new NavigationController(screen));
    window.makeKeyAndVisible();
    spin(300);
    if (onView) {
        screen->segmentTitle()->setSelectedSegmentIndex(ArrangementPending);
        screen->changeTitleNav(ArrangementPending);
    }
    // The screens' own first loads (empty lists) are in before the list is handed over.
    runEvents([] { return CKHttpCommunicate::sharedInstance().callsUnderWay() == 0; }, 10000);
    spin(300);
    // The pages, read before the runs: each adds records the list does not show yet.
    std::vector<DatingPage> pages;
    for (int k = 0; k < int(state.max_iterations); ++k) pages.push_back(readPage(rows + k * kPage, kPage));
    screen->applyPage(ArrangementPending, 1, whole);
    spin(100);
    std::vector<double> wall, cpu;
    size_t next = 0;
    for (auto _ : state) {
        DatingPage& page = pages[next++ % pages.size()];
        const double cpuStart = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        screen->applyPage(ArrangementPending, qint64(1 + next), page);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        state.PauseTiming();
        spin(20);
        state.ResumeTiming();
    }
    if (screen->pendingArr().size() != rows + qsizetype(next) * kPage) state.SkipWithError("the pages did not all show");
    if (screen->index() != int(screen->pendingArr().size()))
        state.SkipWithError("the received invitations at the head were lost");
    service.stop();
    bench::reportTimes(state, "page", wall);
    bench::reportTimes(state, "page_cpu", cpu);
}
void BM_MachineStalls(benchmark::State& state)
{
    std::vector<double> units;
    for (auto _ : state) {
        volatile double x = 1;
        QElapsedTimer minute;
        minute.start();
        while (minute.elapsed() < 60000) {
            const double start = threadCpuMs();
            for (int i = 0; i < 300000; ++i) x = x * 1.0000001 + 0.0000001;
            units.push_back(threadCpuMs() - start);
        }
    }
    state.counters["units_over_5ms"] = double(std::count_if(units.begin(), units.end(), [](double ms) { return ms > 5; }));
    state.counters["units_over_10ms"] = double(std::count_if(units.begin(), units.end(), [](double ms) { return ms > 10; }));
    bench::reportTimes(state, "unit_cpu", units);
}
BENCHMARK(BM_MachineStalls)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ArrangementPageAppend)
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->ArgNames({"rows", "on_view"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

BENCHMARK_CAPTURE(BM_ArrangementHandOver, consider, ListCase::Consider)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "row_by_row"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_ArrangementHandOver, pending, ListCase::Pending)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "row_by_row"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_ArrangementHandOver, pending_received, ListCase::Received)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "row_by_row"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_ArrangementHandOver, to_pay, ListCase::Reach)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "row_by_row"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

BENCHMARK_CAPTURE(BM_ArrangementScroll10000Rows, consider, ListCase::Consider)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ArrangementScroll10000Rows, pending, ListCase::Pending)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ArrangementScroll10000Rows, pending_received, ListCase::Received)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ArrangementScroll10000Rows, to_pay, ListCase::Reach)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ArrangementScroll10000Rows, expired, ListCase::Expired)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
