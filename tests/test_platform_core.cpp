// The platform layer's core: scheduler, notifications, defaults and secrets, value readings.
#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>

using namespace rwa;

namespace {
QVariant jsonValue(const char* json)
{
    // Wrap so bare values parse as they would inside a reply.
    const auto doc = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return doc.toVariant().toList().value(0);
}
} // namespace

TEST(Scheduler, VirtualClockRunsTasksInTimeOrder)
{
    VirtualClock clock;
    std::vector<std::string> order;
    Scheduler::shared().after(5200, [&] { order.push_back("5.2s"); });
    Scheduler::shared().after(500, [&] { order.push_back("0.5s"); });
    Scheduler::shared().async([&] { order.push_back("now"); });
    Scheduler::shared().after(500, [&] { order.push_back("0.5s-second"); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the clock moves";
    clock.flush();
    EXPECT_EQ(order, (std::vector<std::string>{"now"}));
    clock.advance(499);
    EXPECT_EQ(order.size(), 1u);
    clock.advance(1);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "0.5s", "0.5s-second"}));
    clock.advance(4700);
    EXPECT_EQ(order.back(), "5.2s");
    EXPECT_EQ(clock.now(), 5200);
}

TEST(Scheduler, RepeatingCancelAndContext)
{
    VirtualClock clock;
    int ticks = 0;
    Scheduler::TaskId id = 0;
    id = Scheduler::shared().every(1000, [&] {
        if (++ticks == 3) Scheduler::shared().cancel(id);
    });
    clock.advance(10000);
    EXPECT_EQ(ticks, 3) << "a repeating task can cancel itself";

    int ran = 0;
    auto* context = new QObject();
    Scheduler::shared().after(100, [&] { ++ran; }, context);
    delete context;
    clock.advance(200);
    EXPECT_EQ(ran, 0) << "work bound to a destroyed object is dropped";

    const auto cancelled = Scheduler::shared().after(100, [&] { ++ran; });
    Scheduler::shared().cancel(cancelled);
    clock.advance(200);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(Scheduler::shared().isScheduled(cancelled));
}

TEST(Scheduler, GlobalWorkRunsOffTheMainThreadThenReturnsToIt)
{
    // Real clock: the work runs on a pool thread, `done` comes back to the main thread
    // after the work has finished, never inside the call.
    QThread* const main = qApp->thread();
    std::atomic<QThread*> workThread{nullptr};
    std::atomic<bool> workFinished{false};
    QThread* doneThread = nullptr;
    bool workFinishedBeforeDone = false;
    bool done = false;
    Scheduler::shared().global(
        [&] {
            workThread = QThread::currentThread();
            workFinished = true;
        },
        [&] {
            doneThread = QThread::currentThread();
            workFinishedBeforeDone = workFinished;
            done = true;
        });
    EXPECT_FALSE(done) << "done runs from the main queue, later";
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    ASSERT_NE(workThread.load(), nullptr);
    EXPECT_NE(workThread.load(), main) << "the work must not block the main thread";
    EXPECT_EQ(doneThread, main);
    EXPECT_TRUE(workFinishedBeforeDone);
}

TEST(NotificationCenter, DeliversByNameSenderAndRemovesDeadOwners)
{
    auto& nc = NotificationCenter::defaultCenter();
    auto* owner = new QObject();
    QObject sender;
    QStringList got;
    nc.addObserver(owner, "getData", [&](const Notification& n) { got << n.name + ":" + n.userInfo.value("k").toString(); });
    nc.addObserver(owner, "fromSender", [&](const Notification&) { got << "sender"; }, &sender);
    nc.post("getData", nullptr, {{"k", "v"}});
    nc.post("other");
    nc.post("fromSender");          // wrong sender: filtered
    nc.post("fromSender", &sender);
    EXPECT_EQ(got, (QStringList{"getData:v", "sender"}));
    EXPECT_TRUE(nc.isObserving(owner, "getData"));
    nc.removeObserver(owner, "getData");
    nc.post("getData");
    EXPECT_EQ(got.size(), 2);
    delete owner;
    nc.post("fromSender", &sender);
    EXPECT_EQ(got.size(), 2) << "observers go with their owner";
    EXPECT_GE(nc.countPosted("getData"), 2);
}

TEST(NotificationCenter, HandlerMayRemoveItselfWhilePosting)
{
    auto& nc = NotificationCenter::defaultCenter();
    QObject a, b;
    int calls = 0;
    nc.addObserver(&a, "n", [&](const Notification&) { ++calls; nc.removeObserver(&b); });
    nc.addObserver(&b, "n", [&](const Notification&) { ++calls; });
    nc.post("n");
    EXPECT_EQ(calls, 1) << "an observer removed during delivery is not called";
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSharedState(); }
    void TearDown() override { test::resetSharedState(); }
};

TEST_F(DefaultsTest, PersistsAcrossReloadOwnerOnlyAndKeepsTheTokenOutOfTheFile)
{
    auto& d = UserDefaults::standard();
    d.setObject("MemberID", 1234);
    d.setObject("displayName", QStringLiteral("小明"));
    d.setObject("user", QVariantMap{{"Status", 2}, {"MemberID", "1234"}});
    d.setObject("Cookie", QByteArray("ECM_ID=1"));
    d.setObject("rwaToken", QStringLiteral("secret-token-value"));
    d.reload();
    EXPECT_EQ(d.stringForKey("MemberID"), "1234");
    EXPECT_EQ(d.stringForKey("displayName"), QStringLiteral("小明"));
    EXPECT_EQ(d.dictionaryForKey("user").value("Status").toInt(), 2);
    EXPECT_EQ(d.dataForKey("Cookie"), QByteArray("ECM_ID=1"));
    EXPECT_EQ(d.stringForKey("rwaToken"), "secret-token-value");

    QFile f(d.filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    EXPECT_FALSE(raw.contains("secret-token-value")) << "the token never reaches the defaults file";
    EXPECT_FALSE(raw.contains(QString("secret-token-value").toUtf8()));
    const auto perms = QFileInfo(d.filePath()).permissions();
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));

    d.removeObjectForKey("rwaToken");
    EXPECT_FALSE(d.hasKey("rwaToken"));
    EXPECT_EQ(d.formattedForKey("rwaToken"), "(null)");
}

TEST_F(DefaultsTest, FormattedAndTypedReadings)
{
    struct Case {
        QVariant stored;
        QString formatted;
        qint64 integer;
        bool boolean;
    } cases[] = {
        {QVariant(), "(null)", 0, false},
        {QString("1234"), "1234", 1234, true},
        {QString("  -12abc"), "  -12abc", -12, true},
        {QString("abc"), "abc", 0, false},
        {QString("0"), "0", 0, false},
        {QString("YES"), "YES", 0, true},
        {QString("true"), "true", 0, true},
        {QString(""), "", 0, false},
        {qint64(7), "7", 7, true},
        {3.9, "3.9", 3, true},
        {true, "1", 1, true},
    };
    auto& d = UserDefaults::standard();
    for (const auto& c : cases) {
        d.setObject("k", c.stored);
        EXPECT_EQ(d.formattedForKey("k"), c.formatted) << c.stored.toString().toStdString();
        EXPECT_EQ(d.integerForKey("k"), c.integer) << c.stored.toString().toStdString();
        EXPECT_EQ(d.boolForKey("k"), c.boolean) << c.stored.toString().toStdString();
    }
}

TEST_F(DefaultsTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    auto& d = UserDefaults::standard();
    d.setObject("MemberID", "1");
    {
        QFile f(d.filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a defaults file at all");
    }
    d.reload();
    EXPECT_FALSE(d.hasKey("MemberID"));
    const auto kept = QDir(QFileInfo(d.filePath()).absolutePath()).entryList({"*.damaged-*"});
    EXPECT_FALSE(kept.isEmpty()) << "the damaged file is not overwritten";
    d.setObject("MemberID", "2");
    d.reload();
    EXPECT_EQ(d.stringForKey("MemberID"), "2");
}

TEST(ValueReading, DescribeIntegerAndBoolOfReplyValues)
{
    struct Case {
        const char* json;
        const char* described;
        qint64 integer;
        bool boolean;
    } cases[] = {
        {"null", "(null)", 0, false},
        {"\"123\"", "123", 123, true},
        {"\" +42x\"", " +42x", 42, true},
        {"\"00012\"", "00012", 12, true},
        {"\"-1\"", "-1", -1, true},
        {"\"no\"", "no", 0, false},
        {"\"t\"", "t", 0, true},
        {"0", "0", 0, false},
        {"170", "170", 170, true},
        {"2.5", "2.5", 2, true},
        {"true", "1", 1, true},
        {"false", "0", 0, false},
        {"\"99999999999999999999\"", "99999999999999999999", std::numeric_limits<qint64>::max(), true},
    };
    for (const auto& c : cases) {
        const QVariant v = jsonValue(c.json);
        EXPECT_EQ(describe(v), QString::fromUtf8(c.described)) << c.json;
        EXPECT_EQ(readInteger(v), c.integer) << c.json;
        EXPECT_EQ(readBool(v), c.boolean) << c.json;
    }
    EXPECT_TRUE(isAbsent(jsonValue("null")));
    EXPECT_TRUE(isAbsent(QVariant()));
    EXPECT_FALSE(isAbsent(QVariant(QString())));
}

TEST(CredentialStore, MemoryFormKeepsSecretsForTheRunOnly)
{
    auto& cs = CredentialStore::shared();
    cs.reset();
    EXPECT_FALSE(cs.isPersistent()) << "tests run with RWA_CREDENTIALS=memory";
    EXPECT_FALSE(cs.hasSecret("rwaToken"));
    cs.setSecret("rwaToken", "abc");
    EXPECT_EQ(cs.secret("rwaToken"), "abc");
    cs.removeSecret("rwaToken");
    EXPECT_FALSE(cs.hasSecret("rwaToken"));
    cs.setSecret("rwaToken", "abc");
    cs.reset();
    EXPECT_FALSE(cs.hasSecret("rwaToken"));
}
