// Remote images through the real network stack against the service double on
// loopback: memory and disk caches, shared downloads, failures of every kind.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QThread>
#include <optional>

#include "foundation/api/CKHttpCommunicate.h"
#include "platform/core/AppPaths.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "tests/support/HeldPool.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestEnv.h"
#include "servicedouble/ServiceDouble.h"

using namespace rwa;
using rwa::test::pngBytes;

namespace {

// Fixture for loader tests: each test gets its own service double and clock, while the loader
// itself is reached through ImageLoader::shared() and so outlives any single test. That is why
// SetUp resets shared state first, and why tests that look at the caches clear them explicitly
// halfway through.
class ImageLoaderTest : public ::testing::Test {
protected:
    // The ASSERT stops a test whose service has no port, since its URLs would lead nowhere and the
    // failures would look like loader errors.
    void SetUp() override
    {
        test::resetSharedState();
        ASSERT_GT(service.start(), 0);
    }
    void TearDown() override { service.stop(); }

    QUrl url(const std::string& path) const { return QUrl(QString::fromStdString(service.root() + path)); }

    // Loads and waits for the answer; nullopt when no answer came.
    std::optional<QPixmap> loadAndWait(const QUrl& u, QObject* context = nullptr)
    {
        // Two outcomes stay apart here: nullopt means the callback never ran within ten seconds,
        // while a value holding a null pixmap means the loader answered with a failure. Callers
        // therefore check has_value() before isNull().
        std::optional<QPixmap> got;
        ImageLoader::shared().load(u, context, [&](const QPixmap& pm) { got = pm; });
        // Holds for cached pictures too: even a memory hit must not run the callback inside
        // load(), so callers can finish their own setup first.
        EXPECT_FALSE(got.has_value()) << "answers come after load() returns";
        test::waitFor([&] { return got.has_value(); }, 10000);
        return got;
    }

    // Members are built before SetUp runs and destroyed in reverse order, so the clock exists
    // before the service and outlasts it.
    VirtualClock clock;
    dbl::ServiceDouble service;
};

} // namespace

TEST_F(ImageLoaderTest, LoadsAPictureOnceThenFromTheCaches)
{
    service.serveFile("/img/a.png", "image/png", pngBytes(40, 30, Qt::red));
    auto& loader = ImageLoader::shared();

    auto first = loadAndWait(url("/img/a.png"));
    ASSERT_TRUE(first.has_value());
    ASSERT_FALSE(first->isNull());
    EXPECT_EQ(first->size(), QSize(40, 30));
    // Checking a pixel as well as the size shows that the content was decoded, not just that a
    // pixmap of the right shape was made.
    EXPECT_EQ(first->toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(service.requestsTo("/img/a.png").size(), 1u);
    EXPECT_FALSE(loader.cachedImage(url("/img/a.png")).isNull());

    // Memory cache: no second request.
    auto second = loadAndWait(url("/img/a.png"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->size(), QSize(40, 30));
    EXPECT_EQ(service.requestsTo("/img/a.png").size(), 1u);

    // Disk cache: with the memory cache emptied, the bytes come from disk, not the service.
    loader.clearMemoryCache();
    // Proves the memory cache is really empty; otherwise the third load could be answered from
    // memory and say nothing about the disk.
    EXPECT_TRUE(loader.cachedImage(url("/img/a.png")).isNull());
    auto third = loadAndWait(url("/img/a.png"));
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->size(), QSize(40, 30));
    EXPECT_EQ(service.requestsTo("/img/a.png").size(), 1u);
    EXPECT_TRUE(loader.diskCacheDirectory().startsWith(AppPaths::cacheDir()));
    EXPECT_FALSE(QDir(loader.diskCacheDirectory()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

TEST_F(ImageLoaderTest, APictureIsKeptOnDiskForAWeekUnlessItsHostSaysHowLong)
{
    // Thirty days is far from the one-week default, so the two cases can't pass by mistake for
    // each other.
    const QDateTime hostsDate = QDateTime::currentDateTimeUtc().addDays(30);
    dbl::Reply dated = dbl::Reply::text(pngBytes(6, 4, Qt::blue), "image/png");
    // The C locale keeps day and month names English whatever the machine's language, as HTTP
    // dates require. GMT is quoted literal text, which is correct only because hostsDate is
    // already in UTC.
    const QString httpDate = QLocale::c().toString(hostsDate, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    dated.headers = {{"Expires", httpDate.toStdString()}};
    service.on("GET", "/img/dated.png", dated);
    service.serveFile("/img/plain.png", "image/png", pngBytes(6, 4, Qt::blue));

    const struct {
        const char* name;
        const char* path;
        qint64 keptForSecs; // from the load
    } cases[] = {
        {"no freshness headers", "/img/plain.png", 7 * 24 * 3600},
        {"the host's own date", "/img/dated.png", 30 * 24 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime loaded = QDateTime::currentDateTimeUtc();
        auto got = loadAndWait(url(c.path));
        ASSERT_TRUE(got.has_value());
        ASSERT_FALSE(got->isNull());

        // The entry as another reader of the folder finds it.
        QNetworkDiskCache reader;
        // A separate cache object on the same folder reads what was written to disk, independent
        // of anything the loader holds in memory.
        reader.setCacheDirectory(ImageLoader::shared().diskCacheDirectory());
        const QNetworkCacheMetaData meta = reader.metaData(url(c.path));
        ASSERT_TRUE(meta.isValid());
        const qint64 keptFor = loaded.secsTo(meta.expirationDate());
        // The tolerance covers the time the load takes and the milliseconds the HTTP date drops.
        // For the plain picture the expected value is 7 * 24 * 3600 = 604800 seconds, for the
        // dated one 2592000.
        EXPECT_NEAR(double(keptFor), double(c.keptForSecs), 120.0);

        // Another load after the memory cache is emptied comes from disk.
        ImageLoader::shared().clearMemoryCache();
        auto again = loadAndWait(url(c.path));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->size(), QSize(6, 4));
        // Still one request after two loads, so the second was served from the entry just
        // inspected.
        EXPECT_EQ(service.requestsTo(c.path).size(), 1u);
    }
}

TEST_F(ImageLoaderTest, ConcurrentLoadsOfOneURLShareOneDownload)
{
    service.serveFile("/img/shared.png", "image/png", pngBytes(8, 8, Qt::blue));
    int answers = 0;
    QSize sizes[3];
    // The index is captured by value because the callbacks run after the loop has ended; sizes and
    // answers are captured by reference and outlive the wait below.
    for (int i = 0; i < 3; ++i)
        ImageLoader::shared().load(url("/img/shared.png"), nullptr, [&, i](const QPixmap& pm) {
            sizes[i] = pm.size();
            ++answers;
        });
    // Pending work is counted per download, not per caller: three loads of one address make 1, not
    // 3.
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 1);
    ASSERT_TRUE(test::waitFor([&] { return answers == 3; }, 10000));
    for (const QSize& s : sizes) EXPECT_EQ(s, QSize(8, 8));
    EXPECT_EQ(service.requestsTo("/img/shared.png").size(), 1u);
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0);
}

TEST_F(ImageLoaderTest, FailuresGiveANullPixmapAndAreNotCached)
{
    // Sent with a 200-style picture reply and an image/png type, so only the decoding can reveal
    // that it is no picture. The hex escape ends at the P, which is not a hex digit.
    service.serveFile("/img/garbage.png", "image/png", "this is not a picture \x89PNG\r\n junk");
    service.serveFile("/img/empty.png", "image/png", "");
    service.on("GET", "/img/broken.png", dbl::Reply::text("oops", "text/plain", 500));
    // Nothing listens on this port, so the connection itself fails and no HTTP status ever
    // arrives.
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/img/a.png").arg(dbl::ServiceDouble::unusedPort()));

    const struct {
        const char* name;
        QUrl url;
    } cases[] = {
        {"404", url("/img/missing.png")},
        {"500", url("/img/broken.png")},
        {"garbage bytes", url("/img/garbage.png")},
        {"empty body", url("/img/empty.png")},
        {"refused connection", refused},
        {"empty URL", QUrl()},
        {"no host", QUrl(QStringLiteral("img/relative.png"))},
        {"not http", QUrl(QStringLiteral("file:///etc/passwd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        std::optional<QPixmap> got;
        ImageLoader::shared().load(c.url, nullptr, [&](const QPixmap& pm) {
            got = pm;
            ++calls;
        });
        ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }, 10000));
        // Gives a wrongly repeated answer the chance to arrive before the calls are counted.
        test::processEvents();
        EXPECT_TRUE(got->isNull());
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(ImageLoader::shared().cachedImage(c.url).isNull());
    }

    // A failed load is tried again next time: the picture that is now there arrives.
    service.serveFile("/img/garbage.png", "image/png", pngBytes(3, 3, Qt::green));
    auto retried = loadAndWait(url("/img/garbage.png"));
    ASSERT_TRUE(retried.has_value());
    EXPECT_EQ(retried->size(), QSize(3, 3));
    // One request from the failed load and one from the retry: 2 shows that the bad bytes were not
    // replayed from disk.
    EXPECT_EQ(service.requestsTo("/img/garbage.png").size(), 2u);
}

TEST_F(ImageLoaderTest, RedirectsAreFollowedOnlyWithinTheSameOrigin)
{
    // A second double on another port is another origin.
    dbl::ServiceDouble other;
    // Both doubles run on the loopback host, so the port alone makes the origins differ.
    ASSERT_GT(other.start(), 0);
    other.serveFile("/img/far.png", "image/png", pngBytes(5, 5, Qt::red));
    service.serveFile("/img/near.png", "image/png", pngBytes(6, 4, Qt::blue));
    dbl::Reply toOther = dbl::Reply::text("", "text/plain", 302);
    toOther.headers = {{"Location", other.root() + "/img/far.png"}};
    service.on("GET", "/img/moved-away.png", toOther);
    dbl::Reply toSame = dbl::Reply::text("", "text/plain", 301);
    toSame.headers = {{"Location", service.root() + "/img/near.png"}};
    service.on("GET", "/img/moved-near.png", toSame);

    auto away = loadAndWait(url("/img/moved-away.png"));
    ASSERT_TRUE(away.has_value());
    EXPECT_TRUE(away->isNull());
    // A null pixmap alone would also fit a picture fetched and then thrown away; zero requests
    // shows the redirect was never followed.
    EXPECT_EQ(other.requestCount(), 0u);

    auto near = loadAndWait(url("/img/moved-near.png"));
    ASSERT_TRUE(near.has_value());
    // The 6 by 4 size belongs to near.png alone; far.png is 5 by 5.
    EXPECT_EQ(near->size(), QSize(6, 4));
    EXPECT_EQ(service.requestsTo("/img/near.png").size(), 1u);
    other.stop();
}

TEST_F(ImageLoaderTest, AnswersToAGoneContextAreDropped)
{
    dbl::Reply slow = dbl::Reply::text(pngBytes(5, 5, Qt::black), "image/png");
    // The reply is held back until releaseHung(), which keeps the download open while the context
    // is deleted.
    slow.hang = true;
    service.on("GET", "/img/slow.png", slow);

    auto* context = new QObject();
    bool called = false;
    ImageLoader::shared().load(url("/img/slow.png"), context, [&](const QPixmap&) { called = true; });
    // The context must go only after the request has reached the service, so that the test covers
    // a download already under way.
    ASSERT_TRUE(test::waitFor([&] { return service.requestsTo("/img/slow.png").size() == 1; }));
    delete context;
    service.releaseHung();
    // An empty pending list marks the end of the download; the event pass after it would deliver
    // any answer still queued for the deleted context.
    ASSERT_TRUE(test::waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 10000));
    test::processEvents();
    EXPECT_FALSE(called);
    EXPECT_FALSE(ImageLoader::shared().cachedImage(url("/img/slow.png")).isNull()) << "the picture is still cached";
}

TEST_F(ImageLoaderTest, SetImageShowsThePlaceholderThenThePicture)
{
    service.serveFile("/img/face.png", "image/png", pngBytes(12, 16, Qt::yellow));
    service.serveFile("/img/other.png", "image/png", pngBytes(20, 20, Qt::cyan));
    // Placeholder 4x4, face 12x16 and other 20x20 all differ, so a label's size tells which
    // picture it shows.
    QPixmap placeholder(4, 4);
    placeholder.fill(Qt::gray);

    QLabel label;
    ImageLoader::setImage(&label, url("/img/face.png"), placeholder);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 4));
    ASSERT_TRUE(test::waitFor([&] { return label.pixmap().size() == QSize(12, 16); }, 10000));

    // A cached picture shows at once.
    QLabel again;
    ImageLoader::setImage(&again, url("/img/face.png"), placeholder);
    // Checked with no event processing in between: unlike load(), whose callback comes later,
    // setImage() puts a cached picture on the label before it returns.
    EXPECT_EQ(again.pixmap().size(), QSize(12, 16));

    // A label reused for another picture before the first arrives shows the last one asked for.
    ImageLoader::shared().clearMemoryCache();
    // Face.png is on disk from the first part, so both caches are emptied to make the two requests
    // compete over the network.
    ImageLoader::shared().clearDiskCache();
    QLabel reused;
    ImageLoader::setImage(&reused, url("/img/other.png"), placeholder);
    ImageLoader::setImage(&reused, url("/img/face.png"), placeholder);
    // Waits for both downloads rather than for the expected size, so that a late other.png would
    // have had its chance to overwrite the label.
    ASSERT_TRUE(test::waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 10000));
    test::processEvents();
    EXPECT_EQ(reused.pixmap().size(), QSize(12, 16));

    // A label that goes before its picture arrives is no problem.
    ImageLoader::shared().clearMemoryCache();
    auto* gone = new QLabel();
    ImageLoader::setImage(gone, url("/img/other.png"));
    // Deleted before the event loop runs again, so the answer finds no label. There is nothing to
    // compare afterwards; the check is that handling the late answer does not crash.
    delete gone;
    ASSERT_TRUE(test::waitFor([&] { return ImageLoader::shared().pendingCount() == 0; }, 10000));
    test::processEvents();
}

// Uses plain TEST instead of the fixture, so no VirtualClock is created; the isVirtual() assertion
// guards that condition.
TEST(ImageLoaderRealClock, LoadsWithTheRealSchedulerAndAnswersOnTheMainThread)
{
    dbl::ServiceDouble service;
    ASSERT_GT(service.start(), 0);
    service.serveFile("/img/real.png", "image/png", pngBytes(9, 7, Qt::magenta));
    ASSERT_FALSE(Scheduler::shared().isVirtual());
    std::optional<QPixmap> got;
    QThread* answeredOn = nullptr;
    ImageLoader::shared().load(QUrl(QString::fromStdString(service.root() + "/img/real.png")), nullptr, [&](const QPixmap& pm) {
        got = pm;
        answeredOn = QThread::currentThread();
    });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }, 10000));
    EXPECT_EQ(got->size(), QSize(9, 7));
    // Pixmaps and widgets belong to the GUI thread, so callbacks must arrive there even when work
    // was done elsewhere.
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

// A member's pictures end with the member's session on this device: whatever the loader
// kept, or was still fetching or decoding, the next member gets from the service again.
TEST_F(ImageLoaderTest, APictureOfAnEndedSessionIsNeverServedFromTheCaches)
{
    // Where the picture stands when the session ends: already cached, request still open, or bytes
    // received but not yet decoded.
    enum Stage { Kept, Downloading, Decoding };
    const struct {
        const char* name;
        Stage stage;
    } cases[] = {
        {"kept in memory and on disk", Kept},
        {"still downloading", Downloading},
        {"still decoding", Decoding},
    };
    const auto filesOnDisk = [] {
        int n = 0;
        // Searches subfolders because the disk cache spreads its entries over nested directories;
        // counting only the top level would give 0 with entries present.
        for (QDirIterator it(ImageLoader::shared().diskCacheDirectory(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++n;
        return n;
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own address, member-a-1 to member-a-3, so request counts and cache
        // entries don't mix between cases.
        const std::string path = "/img/member-a-" + std::to_string(++n) + ".png";
        const QUrl u = url(path);
        const std::string bytes = pngBytes(12, 10, Qt::magenta);
        dbl::Reply reply = dbl::Reply::text(bytes, "image/png");
        reply.hang = c.stage == Downloading;
        service.on("GET", path, reply);

        std::optional<QPixmap> got;
        if (c.stage == Kept) {
            got = loadAndWait(u);
            ASSERT_TRUE(got.has_value() && !got->isNull());
            ASSERT_FALSE(ImageLoader::shared().cachedImage(u).isNull());
            ASSERT_GT(filesOnDisk(), 0);
            CKHttpCommunicate::clearStoredSession();
        } else {
            // Must be in place before load(), or the decode could finish before the session ends
            // and the case would turn into the cached one.
            test::HeldPool pool; // a decode waits for the worker until the session has ended
            ImageLoader::shared().load(u, nullptr, [&](const QPixmap& pm) { got = pm; });
            if (c.stage == Downloading) {
                ASSERT_TRUE(test::waitFor([&] { return service.requestsTo(path).size() == 1; }, 10000));
            } else {
                // The bytes are in (and on disk); the picture waits for its decode.
                ASSERT_TRUE(test::waitFor([&] { return filesOnDisk() > 0; }, 10000));
                // The entry can appear on disk before the loader has handled the finished reply;
                // these passes let it get as far as queuing the decode.
                test::processEvents(3);
            }
            // The order matters: the session ends while the work is still held, and only then are
            // the worker and the hung reply let go, so any late result arrives after the clearing.
            CKHttpCommunicate::clearStoredSession();
            pool.release();
            service.releaseHung();
            ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }, 10000));
            // Only the download case fixes what the caller receives. For a held decode the test
            // asks just that an answer comes and that nothing is kept.
            if (c.stage == Downloading) EXPECT_TRUE(got->isNull()) << "a download stopped by the session's end";
        }
        // Lets the workers finish and their results reach the main thread first; checking earlier
        // could miss a late write to the caches.
        Scheduler::workers()->waitForDone();
        test::processEvents(5);
        EXPECT_TRUE(ImageLoader::shared().cachedImage(u).isNull());
        EXPECT_EQ(filesOnDisk(), 0);

        // The next member's load of the same address goes to the service.
        service.on("GET", path, dbl::Reply::text(bytes, "image/png"));
        const size_t before = service.requestsTo(path).size();
        auto again = loadAndWait(u);
        ASSERT_TRUE(again.has_value());
        EXPECT_FALSE(again->isNull());
        EXPECT_EQ(service.requestsTo(path).size(), before + 1);
        // The reload has just put the picture back on disk. Left there, it would satisfy the
        // decode case's wait for filesOnDisk() > 0 at once, before that case's own bytes had
        // arrived.
        CKHttpCommunicate::clearStoredSession();
    }
}
