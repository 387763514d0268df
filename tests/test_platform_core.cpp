// The platform layer's core: scheduler, notifications, defaults and secrets, value readings.
#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/LaunchPhase.h"
#include "platform/kits/CredentialStoreDriver.h"
#include "platform/kits/KeychainBackendDriver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "tests/support/DefaultsFile.h"
#include "tests/support/TestEnv.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace rwa;
using rwa::test::defaultsFileHolds;
using rwa::test::readDefaultsFile;
using rwa::test::writeDefaultsFile;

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
    Scheduler::shared().after(
        100, [&] { ++ran; }, context);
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
    nc.addObserver(
        owner, "fromSender", [&](const Notification&) { got << "sender"; }, &sender);
    nc.post("getData", nullptr, {{"k", "v"}});
    nc.post("other");
    nc.post("fromSender"); // wrong sender: filtered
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
    nc.addObserver(&a, "n", [&](const Notification&) {
        ++calls;
        nc.removeObserver(&b);
    });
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

    // Read back through the file's own format: the other values are there, the token is not.
    const std::optional<QVariantMap> file = readDefaultsFile(d.filePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->value("displayName").toString(), QStringLiteral("小明"));
    EXPECT_FALSE(defaultsFileHolds(d.filePath(), "secret-token-value")) << "the token never reaches the defaults file";
    const auto perms = QFileInfo(d.filePath()).permissions();
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));

    d.removeObjectForKey("rwaToken");
    EXPECT_FALSE(d.hasKey("rwaToken"));
    EXPECT_EQ(d.formattedForKey("rwaToken"), "(null)");
}

TEST_F(DefaultsTest, AValueHeldAlreadyWritesNothingAndABatchWritesItsValuesTogether)
{
    auto& d = UserDefaults::standard();
    // The file's inode: every write makes a new file and renames it over the old one.
    const auto fileId = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(d.filePath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    d.setObject("MemberID", 1234);
    d.setObject("displayName", QStringLiteral("小明"));
    const ino_t written = fileId();
    ASSERT_NE(written, ino_t(0));

    // Held already: nothing is written, by one call, a batch or synchronize.
    d.setObject("MemberID", 1234);
    d.setObjects({{"MemberID", 1234}, {"displayName", QStringLiteral("小明")}, {"absent", QVariant()}});
    EXPECT_TRUE(d.synchronize());
    EXPECT_EQ(fileId(), written) << "a value held already was written again";
    // The same number as text is another value.
    d.setObject("MemberID", QStringLiteral("1234"));
    EXPECT_NE(fileId(), written);

    // A batch: new and changed values, a removal and the token, in one call.
    d.setObjects(
        {{"MemberID", 5678}, {"Progress", 3}, {"displayName", QVariant()}, {"rwaToken", QStringLiteral("batch-secret-token")}});
    const std::optional<QVariantMap> file = readDefaultsFile(d.filePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, (QVariantMap{{"MemberID", 5678}, {"Progress", 3}}));
    EXPECT_FALSE(defaultsFileHolds(d.filePath(), "batch-secret-token"));
    d.reload();
    EXPECT_EQ(d.stringForKey("MemberID"), "5678");
    EXPECT_FALSE(d.hasKey("displayName"));
    EXPECT_EQ(d.stringForKey("rwaToken"), "batch-secret-token");
    d.setObjects({{"rwaToken", QVariant()}});
    EXPECT_FALSE(d.hasKey("rwaToken"));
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

TEST_F(DefaultsTest, EveryKindOfValueTheStoreHoldsReadsBack)
{
    const QDateTime when(QDate(2024, 6, 11), QTime(20, 15, 7, 250));
    const QVariantMap values{
        {"text", QStringLiteral("小明")},
        {"emptyText", QString("")},
        {"nullText", QString()},
        {"int", 1234},
        {"unsigned", 4000000000u},
        {"long", qlonglong(-9000000000000)},
        {"ulong", qulonglong(18000000000000000000ull)},
        {"double", 2.5},
        {"bool", true},
        {"char", QChar(0x5c0f)},
        {"data", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"nullData", QByteArray()},
        {"texts", QStringList{"a", QString(), "b"}},
        {"null", QVariant::fromValue(nullptr)},
        {"local", when},
        {"utc", when.toUTC()},
        {"offset", QDateTime(QDate(2024, 6, 11), QTime(8, 0), Qt::OffsetFromUTC, 8 * 3600)},
        {"date", QDate(2024, 6, 11)},
        {"time", QTime(23, 59, 59, 999)},
        {"user", QVariantMap{{"MemberID", "1234"}, {"tags", QVariantList{1, "x", QVariant::fromValue(nullptr), QVariantList{}}}}},
        {"hash", QVariantHash{{"k", 1}}},
    };
    const std::optional<QVariantMap> read = UserDefaults::readFileContents(UserDefaults::fileContents(values));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->keys(), values.keys());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        EXPECT_EQ(read->value(it.key()).metaType(), it.value().metaType()) << it.key().toStdString();
        if (it.value().typeId() != QMetaType::Nullptr) EXPECT_EQ(read->value(it.key()), it.value()) << it.key().toStdString();
    }
    // Through the file: the store reads back what it wrote, nested as deep as a reply may be.
    QVariant deep = QVariantMap{{"leaf", 1}};
    for (int i = 0; i < 520; ++i) deep = QVariantList{deep};
    auto& d = UserDefaults::standard();
    d.setObjects({{"user", values.value("user")}, {"shown", when}, {"deep", deep}});
    d.reload();
    EXPECT_EQ(d.dictionaryForKey("user"), values.value("user").toMap());
    EXPECT_EQ(d.objectForKey("shown"), QVariant(when));
    EXPECT_EQ(d.objectForKey("deep"), deep);
}

// A damaged file that claims more than it holds (a length or count in the millions or
// billions), holds a value of a kind the store never writes, or nests without end is set
// aside unread: the store starts empty, the app keeps running.
TEST_F(DefaultsTest, ADamagedFileIsRefusedBeforeAnyOfItIsMade)
{
    auto& d = UserDefaults::standard();
    const QByteArray head = UserDefaults::fileContents({}).left(8); // magic and version
    // One dictionary entry "k" whose value is written by `value`.
    auto file = [&head](const std::function<void(QDataStream&)>& value) {
        QByteArray bytes = head;
        QDataStream out(&bytes, QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(1) << QStringLiteral("k");
        value(out);
        return bytes;
    };
    QByteArray deep = head;
    {
        QDataStream out(&deep, QIODevice::Append);
        out << quint32(1) << QStringLiteral("k");
        for (int i = 0; i < 100000; ++i) out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        out << quint32(QMetaType::Int) << qint8(0) << qint32(1);
    }
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a list of four billion values",
         file([](QDataStream& o) { o << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xFFFFFFFF); })},
        {"a list of texts of four billion",
         file([](QDataStream& o) { o << quint32(QMetaType::QStringList) << qint8(0) << quint32(0xFFFFFFF0); })},
        {"a dictionary of four billion",
         file([](QDataStream& o) { o << quint32(QMetaType::QVariantMap) << qint8(0) << quint32(0xFFFFFFF0); })},
        {"a text longer than the file",
         file([](QDataStream& o) { o << quint32(QMetaType::QString) << qint8(0) << quint32(0x7FFFFFF0); })},
        {"data longer than the file",
         file([](QDataStream& o) { o << quint32(QMetaType::QByteArray) << qint8(0) << quint32(0x7FFFFFF0); })},
        {"a text of half a character",
         file([](QDataStream& o) { o << quint32(QMetaType::QString) << qint8(0) << quint32(3) << "abc"; })},
        {"a key longer than the file", head + QByteArray("\x00\x00\x00\x01\x7f\xff\xff\xf0", 8)},
        {"a picture", file([&picture](QDataStream& o) { o << QVariant(picture); })},
        {"a kind of the app's own",
         file([](QDataStream& o) { o << quint32(QMetaType::User) << qint8(0) << QByteArray("rwa::Secret"); })},
        {"a time in a named zone", file([](QDataStream& o) {
             o << quint32(QMetaType::QDateTime) << qint8(0) << qint64(2460473) << quint32(0) << qint8(Qt::TimeZone)
               << QStringLiteral("Asia/Shanghai");
         })},
        {"a nesting 100000 deep", deep},
        {"a file cut short", UserDefaults::fileContents({{"k", QStringLiteral("value")}}).chopped(3)},
    };
    const QDir folder = QFileInfo(d.filePath()).absoluteDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(UserDefaults::readFileContents(c.bytes).has_value());
        for (const QString& kept : folder.entryList({"*.damaged-*"})) QFile::remove(folder.filePath(kept));
        {
            QFile f(d.filePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        d.reload();
        EXPECT_FALSE(d.hasKey("k"));
        EXPECT_EQ(folder.entryList({"*.damaged-*"}).size(), 1) << "the damaged file is kept aside";
        d.setObject("k", 1);
        d.reload();
        EXPECT_EQ(d.integerForKey("k"), 1) << "the store writes a new file";
        d.removeObjectForKey("k");
    }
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

TEST_F(DefaultsTest, TheTokenCheckFindsATokenPlantedInTheFile)
{
    // A faulty store that wrote the token, at the top level or inside another value:
    // the check reads the file through its format and finds it each time.
    const QString token = QStringLiteral("planted-token-4711");
    const QVariantMap plantings[] = {
        {{"rwaToken", token}},
        {{"user", QVariantMap{{"MemberID", 1}, {"rwaToken", token}}}},
        {{"history", QVariantList{1, QVariantMap{{"t", token}}}}},
        {{"Cookie", QByteArray("ECM_ID=") + token.toUtf8()}},
    };
    const QString path = UserDefaults::standard().filePath();
    for (const QVariantMap& planted : plantings) {
        ASSERT_TRUE(writeDefaultsFile(path, planted));
        EXPECT_TRUE(defaultsFileHolds(path, token)) << planted.firstKey().toStdString();
        EXPECT_FALSE(defaultsFileHolds(path, QStringLiteral("another-token")));
    }
    // Texts are UTF-16 in the file: a search of its bytes for UTF-8 text finds nothing.
    ASSERT_TRUE(writeDefaultsFile(path, plantings[0]));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(token.toUtf8()));
    UserDefaults::standard().resetForTesting();
}

TEST(CredentialStore, ReadsNeverWaitAndALateAnswerFillsTheStore)
{
    CredentialStoreDriver store;
    store.backend.insert("rwaToken", "tok-late");
    store.backend.insert("ECM_ID", "ECM_ID=c1");
    store.holdReads = true;

    int loadedCalls = 0;
    store.load({"rwaToken", "ECM_ID"}, [&] { ++loadedCalls; });
    EXPECT_TRUE(store.isLoading());
    // Work queued on the main thread does not run inside a read: no event loop is spun.
    bool queuedRan = false;
    QMetaObject::invokeMethod(
        &store, [&] { queuedRan = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(store.secret("rwaToken").isNull()) << "not read yet";
    EXPECT_FALSE(queuedRan);
    int whenLoadedCalls = 0;
    store.whenLoaded([&] { ++whenLoadedCalls; });
    EXPECT_EQ(whenLoadedCalls, 0);

    // A value written while its read is in flight is newer than what the read finds.
    store.setSecret("ECM_ID", "ECM_ID=c2");
    store.answerReads();
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(whenLoadedCalls, 1);
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.secret("rwaToken"), "tok-late");
    EXPECT_EQ(store.secret("ECM_ID"), "ECM_ID=c2");
    EXPECT_EQ(store.backend.value("ECM_ID"), "ECM_ID=c2");

    // Each key is read once a run; a load with nothing left to read is done at once.
    store.load({"rwaToken"}, [&] { ++loadedCalls; });
    EXPECT_EQ(loadedCalls, 2);
    EXPECT_EQ(store.reads, (QStringList{"rwaToken", "ECM_ID"}));

    // A reset drops a read in flight: its late answer changes nothing.
    store.reset();
    store.load({"rwaToken"});
    store.reset();
    store.answerReads();
    EXPECT_TRUE(store.secret("rwaToken").isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(queuedRan);
}

TEST(CredentialStore, TheKeychainPathEndsCleanlyWhereNoKeychainServiceAnswers)
{
    // The real keychain form, with no session bus to reach a keychain service on.
    const QByteArray savedMode = qgetenv("RWA_CREDENTIALS");
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("RWA_CREDENTIALS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rwa-test-bus");
    {
        VirtualClock clock;
        LocalCredentialStore store;
        EXPECT_TRUE(store.isPersistent()) << "the keychain is tried first";
        bool done = false;
        store.load({"rwaToken"}, [&] { done = true; });
        // The keychain's own error, or the guard when it keeps silent.
        test::waitFor([&] { return done; }, 5000);
        if (!done) clock.advance(LocalCredentialStore::kReadGuardMs);
        EXPECT_TRUE(done);
        EXPECT_FALSE(store.isLoading());
        EXPECT_TRUE(!store.isPersistent() || store.isKeychainSlow()) << "no keychain answered: reads come from memory";
        EXPECT_TRUE(store.secret("rwaToken").isNull());
        store.setSecret("rwaToken", "tok-mem");
        EXPECT_EQ(store.secret("rwaToken"), "tok-mem");
        store.removeSecret("rwaToken");
        EXPECT_FALSE(store.hasSecret("rwaToken"));
        test::processEvents();
    }
    qputenv("RWA_CREDENTIALS", savedMode);
    if (savedBus.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}

TEST(CredentialStore, AKeychainSlowerThanTheGuardStillGetsEveryWriteAndRemoval)
{
    // A member signed in on an earlier run; this run the keyring is locked at launch,
    // the reads outlast their guard, and the member changes the token and signs out
    // before the keyring is unlocked (or before it turns out not to be there).
    const struct {
        const char* what;
        bool lateAnswer;              // the keyring is unlocked after the guard (else it answers in time)
        bool failing;                 // its answer is an error: there is no keychain after all
        QHash<QString, QString> left; // what the keychain holds at the end
        QStringList changes;          // the writes and removals that reached it, in order
    } cases[] = {
        {"answers in time", false, false, {{"other", "kept"}}, {"write rwaToken=tok-new", "remove rwaToken", "remove ECM_ID"}},
        {"unlocked after the guard", true, false, {{"other", "kept"}}, {"remove rwaToken", "remove ECM_ID"}},
        {"answers with an error after the guard",
         true,
         true,
         {{"rwaToken", "tok-old"}, {"ECM_ID", "ECM_ID=old"}, {"other", "kept"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        KeychainBackendDriver keychain;
        keychain.entries = {{"rwaToken", "tok-old"}, {"ECM_ID", "ECM_ID=old"}, {"other", "kept"}};
        keychain.locked = c.lateAnswer;
        keychain.failing = c.failing;
        LocalCredentialStore store(&keychain);

        bool loaded = false;
        store.load({"rwaToken", "ECM_ID"}, [&] { loaded = true; });
        if (c.lateAnswer) {
            clock.advance(LocalCredentialStore::kReadGuardMs - 1);
            EXPECT_FALSE(loaded) << "the keychain is waited for up to the guard";
            clock.advance(1);
            EXPECT_TRUE(store.isKeychainSlow());
            EXPECT_TRUE(store.isPersistent()) << "a slow keychain is not given up";
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(store.secret("rwaToken").isNull(), c.lateAnswer) << "reads fall back to memory, and only reads";
        // A later read does not wait for a keychain that is still silent.
        bool otherLoaded = false;
        store.load({"other"}, [&] { otherLoaded = true; });
        EXPECT_TRUE(otherLoaded);

        // A password change, then a log-out.
        store.setSecret("rwaToken", "tok-new");
        store.removeSecret("rwaToken");
        store.removeSecret("ECM_ID");
        EXPECT_FALSE(store.hasSecret("rwaToken"));
        if (c.lateAnswer) {
            const QStringList reachedWhileLocked = keychain.log.filter(QRegularExpression("^(write|remove) "));
            EXPECT_TRUE(reachedWhileLocked.isEmpty()) << reachedWhileLocked.join(", ").toStdString();
            EXPECT_EQ(store.heldChanges(), 2) << "one change per key";
            keychain.unlock();
            EXPECT_FALSE(store.isKeychainSlow());
            EXPECT_EQ(store.isPersistent(), !c.failing);
        }
        EXPECT_EQ(store.heldChanges(), 0);
        EXPECT_EQ(keychain.log.filter(QRegularExpression("^(write|remove) ")), c.changes);
        EXPECT_EQ(keychain.entries, c.left);
        // Nothing the store held is lost on the way.
        EXPECT_FALSE(store.hasSecret("ECM_ID"));
        test::processEvents();
    }
}

TEST_F(DefaultsTest, TheKeychainIsFirstReachedAfterTheLaunchScreensFirstFrame)
{
    // The launch holds its work until the first frame: the session's secrets are asked
    // for then, but the keychain is reached only after that frame; a stored session is
    // still found, and whoever waits for the load waits for it.
    VirtualClock clock;
    KeychainBackendDriver keychain;
    keychain.entries = {{"rwaToken", "tok-stored"}};
    LocalCredentialStore store(&keychain);
    LaunchPhase::holdUntilFirstFrame();
    bool loaded = false;
    store.load({"rwaToken", "ECM_ID"}, [&] { loaded = true; });
    bool waited = false;
    store.whenLoaded([&] { waited = true; });
    clock.advance(LaunchPhase::kFirstFrameGuardMs - 1);
    EXPECT_TRUE(keychain.log.isEmpty()) << keychain.log.join(", ").toStdString();
    EXPECT_TRUE(store.isLoading());
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(waited);

    LaunchPhase::markFirstFrame();
    clock.flush();
    EXPECT_EQ(keychain.log, (QStringList{"read rwaToken", "read ECM_ID"}));
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(waited);
    EXPECT_EQ(store.secret("rwaToken"), QStringLiteral("tok-stored"));
    EXPECT_TRUE(store.isPersistent());
    test::processEvents();
}

TEST_F(DefaultsTest, AChangeHeldForASlowKeychainWhenTheAppQuitsIsUndoneBeforeTheNextStartReads)
{
    // A member signed in on an earlier run. This run the keyring stays locked past the
    // read guard, the member signs out (or changes the token) and quits before it is
    // unlocked: the change never reaches the keychain. The next start must not hand
    // the old token back, whether the keyring answers then or stays locked.
    const struct {
        const char* what;
        bool remove; // the held change: a removal (a log-out), else a new token
        bool lockedAtNextStart;
    } cases[] = {
        {"a log-out; the keychain answers at the next start", true, false},
        {"a log-out; the keychain is still locked at the next start", true, true},
        {"a new token; the keychain answers at the next start", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().resetForTesting();
        VirtualClock clock;
        KeychainBackendDriver keychain;
        keychain.entries = {{"rwaToken", "tok-old"}, {"other", "kept"}};
        keychain.locked = true;
        {
            LocalCredentialStore run(&keychain);
            run.load({"rwaToken"});
            clock.advance(LocalCredentialStore::kReadGuardMs);
            ASSERT_TRUE(run.isKeychainSlow());
            if (c.remove) run.removeSecret("rwaToken");
            else run.setSecret("rwaToken", "tok-unsent");
            EXPECT_EQ(run.heldChanges(), 1);
        } // the app quits before the keyring is unlocked
        EXPECT_EQ(keychain.entries.value("rwaToken"), "tok-old") << "the change never reached the keychain";
        EXPECT_FALSE(defaultsFileHolds(UserDefaults::standard().filePath(), QStringLiteral("tok-unsent")))
            << "the mark holds no secret";

        // The next start: a new process reads the defaults file afresh.
        UserDefaults::standard().reload();
        keychain.log.clear();
        keychain.locked = c.lockedAtNextStart;
        LocalCredentialStore next(&keychain);
        bool loaded = false;
        next.load({"rwaToken", "other"}, [&] { loaded = true; });
        if (c.lockedAtNextStart) clock.advance(LocalCredentialStore::kReadGuardMs);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(next.secret("rwaToken").isNull()) << next.secret("rwaToken").toStdString();
        EXPECT_EQ(next.secret("other").isNull(), c.lockedAtNextStart) << "other keys read as before";
        // The removal goes ahead of the read.
        ASSERT_GE(keychain.log.size(), 2);
        EXPECT_EQ(keychain.log.mid(0, 2), (QStringList{"remove rwaToken", "read rwaToken"}));
        EXPECT_FALSE(keychain.entries.contains("rwaToken"));
        if (c.lockedAtNextStart) keychain.unlock();

        // Done once: the member signs in again, and the start after that reads the new token.
        next.setSecret("rwaToken", "tok-new");
        EXPECT_EQ(keychain.entries.value("rwaToken"), "tok-new");
        UserDefaults::standard().reload();
        keychain.log.clear();
        LocalCredentialStore third(&keychain);
        third.load({"rwaToken"});
        EXPECT_EQ(third.secret("rwaToken"), "tok-new");
        EXPECT_EQ(keychain.log, QStringList{"read rwaToken"});
        test::processEvents();
    }
}
