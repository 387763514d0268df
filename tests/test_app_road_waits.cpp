// How the demo roads wait for a request's answer or a signal: an answer or a signal that
// comes after its wait gave up still reaches its callback, and never ends a later wait
// (a mark kept in the waiting call's frame would be written there once it has returned,
// into whatever call stands in that place then). The real client against the double.
#include "tests/support/ApiTestFixture.h"

#include "tests/support/ShownTextLog.h"

#include "app/RoadWaits.h"
#include "platform/core/ServiceReadiness.h"

#include <QAction>
#include <QObject>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace rwa;
using namespace rwa::test;

namespace {

// Holds a reply of the double (on its server thread) until the test lets it go.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Bounded, so a failed test still lets the double stop.
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class RoadWaitsTest : public ApiFixture {
protected:
    void TearDown() override
    {
        for (const auto& gate : gates) gate->open();
        ApiFixture::TearDown();
    }

    // A path whose reply ({"Which": name}) waits for the returned gate.
    std::shared_ptr<Gate> heldPath(const std::string& name)
    {
        auto gate = std::make_shared<Gate>();
        gates.push_back(gate);
        primary.onHandler("POST", v5("/Road/" + name), [gate, name](const dbl::Request&) {
            gate->pass();
            return dbl::Reply::json(R"({"Status":1,"Which":")" + name + R"("})");
        });
        return gate;
    }

    std::vector<std::shared_ptr<Gate>> gates;
};

TEST_F(RoadWaitsTest, ALateReplyReachesItsCallbackAndEndsNoLaterWait)
{
    const std::shared_ptr<Gate> first = heldPath("First");
    const std::shared_ptr<Gate> second = heldPath("Second");
    // The names of the replies that reached their callbacks, in order.
    const auto heard = std::make_shared<QStringList>();
    const auto record = [heard](const QVariant& reply) { *heard << reply.toMap().value(QStringLiteral("Which")).toString(); };

    // The first wait gives up before its reply can come.
    EXPECT_FALSE(roadwaits::requestAndWait(
        QStringLiteral("/Road/First"), {}, 0,
        [record, second](const QVariant& reply) {
            record(reply);
            second->open(); // the second reply goes only once the first has come
        },
        0));
    EXPECT_TRUE(heard->isEmpty());
    first->open();

    // The first reply comes while the second wait runs, then the second's own.
    EXPECT_TRUE(roadwaits::requestAndWait(QStringLiteral("/Road/Second"), {}, 0, record, 15000));
    EXPECT_EQ(*heard, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}))
        << "the second wait ended before its own reply came";
    EXPECT_EQ(primary.requestsTo(v5("/Road/First")).size(), 1u);
    EXPECT_EQ(primary.requestsTo(v5("/Road/Second")).size(), 1u);
}

TEST_F(RoadWaitsTest, ALateErrorEndsNoLaterWait)
{
    // An error answers a wait as a reply does; one that comes after its wait gave up
    // leaves the next wait to its own answer.
    const auto broken = std::make_shared<Gate>();
    gates.push_back(broken);
    primary.onHandler("POST", v5("/Road/Broken"), [broken](const dbl::Request&) {
        broken->pass();
        return dbl::Reply::json("{}", 500);
    });
    const std::shared_ptr<Gate> second = heldPath("After");
    // The second reply goes once the client has told of the first's error.
    ShownTextLog shown;
    shown.onShown = [second](const QString& text) {
        if (text == QStringLiteral("网络异常")) second->open();
    };
    const auto replies = std::make_shared<int>(0);
    const auto count = [replies](const QVariant&) { ++*replies; };

    EXPECT_FALSE(roadwaits::requestAndWait(QStringLiteral("/Road/Broken"), {}, 0, count, 0));
    broken->open();
    EXPECT_TRUE(roadwaits::requestAndWait(QStringLiteral("/Road/After"), {}, 0, count, 15000));
    EXPECT_EQ(*replies, 1) << "the second wait ended on the first request's late error";
    EXPECT_EQ(shown.texts(), QStringList{QStringLiteral("网络异常")});
}

TEST_F(RoadWaitsTest, ALateSignalEndsNoLaterWait)
{
    QObject first, second;
    const std::function<bool()> nothingElse;
    EXPECT_FALSE(roadwaits::waitForSignal(&first, 0, nothingElse, &QObject::objectNameChanged));

    // While the second wait runs: at its first look the first object's signal comes,
    // late; at its second look the second object's own.
    int looks = 0;
    const std::function<bool()> meanwhile = [&] {
        ++looks;
        if (looks == 1) first.setObjectName(QStringLiteral("late"));
        if (looks == 2) second.setObjectName(QStringLiteral("own"));
        return false;
    };
    EXPECT_TRUE(roadwaits::waitForSignal(&second, 15000, meanwhile, &QObject::objectNameChanged));
    EXPECT_EQ(looks, 2) << "the second wait ended on the first object's late signal";
    EXPECT_EQ(second.objectName(), QStringLiteral("own"));
}

TEST_F(RoadWaitsTest, AWaitEndsOnAnyOfItsSignalsOrItsOwnTest)
{
    // What comes at the wait's first look, and whether that ends it.
    enum Comes { Nothing, Triggered, Changed };
    const struct {
        const char* what;
        Comes comes;
        bool testHolds;
        bool ends;
    } cases[] = {
        {"its first signal", Triggered, false, true},
        {"its second signal", Changed, false, true},
        {"its own test holds", Nothing, true, true},
        {"nothing comes, no time left", Nothing, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QAction sender;
        int looks = 0;
        const std::function<bool()> test = [&] {
            if (++looks == 1) {
                if (c.comes == Triggered) sender.trigger();
                if (c.comes == Changed) sender.setText(QStringLiteral("changed"));
            }
            return c.testHolds;
        };
        const int ms = c.ends ? 15000 : 0;
        EXPECT_EQ(roadwaits::waitForSignal(&sender, ms, test, &QAction::triggered, &QAction::changed), c.ends);
    }
}

namespace {
std::vector<qint64>& toldPauses()
{
    static std::vector<qint64> pauses;
    return pauses;
}
void notePause(qint64 ns)
{
    toldPauses().push_back(ns);
}
} // namespace

// A wait tells the time of each of its own pauses between polls, when asked, so the
// roads' stall watch can leave it out of the app's time.
TEST_F(RoadWaitsTest, AWaitTellsTheTimeOfItsOwnPausesWhenAsked)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        toldPauses().clear();
        int looks = 0;
        const auto fourthLookHolds = [&] { return ++looks == 4; };
        EXPECT_TRUE(asked ? roadwaits::waitUntil(fourthLookHolds, 15000, &notePause)
                          : roadwaits::waitUntil(fourthLookHolds, 15000));
        EXPECT_EQ(looks, 4);
        if (!asked) {
            EXPECT_TRUE(toldPauses().empty());
            continue;
        }
        // One pause after each look that found nothing, each as long as the pause.
        ASSERT_EQ(toldPauses().size(), 3u);
        for (qint64 ns : toldPauses()) EXPECT_GE(ns, 4'000'000);
    }
}

TEST_F(RoadWaitsTest, TheRoadsWaitForTheServicesStartToEndHoweverLongItTakes)
{
    // On a busy machine the embedded service can take long to start; the roads wait for
    // the start's outcome, not for a fixed time after which they call it unavailable.
    constexpr int kStartMs = 1500;
    const struct {
        const char* what;
        bool serves;
    } cases[] = {{"the start ends serving", true}, {"the start fails", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceReadiness::markStarting();
        QTimer::singleShot(kStartMs, [serves = c.serves] {
            if (serves) ServiceReadiness::markReady();
            else ServiceReadiness::markUnavailable();
        });
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(roadwaits::waitForServiceStart(), c.serves);
        EXPECT_TRUE(ServiceReadiness::isReady()) << "the wait ended while the start was still under way";
        EXPECT_GE(waited.elapsed(), kStartMs - 50);
    }
    ServiceReadiness::markReady();
    // A service elsewhere is not started by the app: no wait.
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(roadwaits::waitForServiceStart());
    EXPECT_LT(waited.elapsed(), kStartMs);
}

TEST_F(RoadWaitsTest, PatienceStretchesTheWaitsForWhatComesButNotThePauses)
{
    // On a busy machine RWA_ROAD_PATIENCE gives what a road waits for longer to come;
    // a wait for what never comes still fails, only later, and a pause keeps its length.
    const struct {
        const char* patience;
        int askedMs;
        double factor;
    } cases[] = {{"", 200, 1}, {"3", 200, 3}, {"0.5", 200, 1}, {"not a number", 200, 1}, {"1000", 20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patience);
        qputenv("RWA_ROAD_PATIENCE", c.patience);
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(roadwaits::waitUntil([] { return false; }, c.askedMs));
        EXPECT_GE(waited.elapsed(), qint64(c.askedMs * c.factor) - 5);
        EXPECT_LT(waited.elapsed(), qint64(c.askedMs * c.factor) + 2000);
    }
    // Twenty times patient: a pause of 200 ms is not a wait of 4 s, and what comes ends
    // the wait when it comes.
    qputenv("RWA_ROAD_PATIENCE", "20");
    QElapsedTimer waited;
    waited.start();
    roadwaits::runFor(200);
    EXPECT_GE(waited.elapsed(), 195);
    EXPECT_LT(waited.elapsed(), 4000) << "the pause was stretched";
    bool fired = false;
    QTimer::singleShot(50, [&fired] { fired = true; });
    waited.restart();
    EXPECT_TRUE(roadwaits::waitUntil([&fired] { return fired; }, 100));
    EXPECT_LT(waited.elapsed(), 2000);
    qunsetenv("RWA_ROAD_PATIENCE");
}

} // namespace
