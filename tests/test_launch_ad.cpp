// The launch advertisement end to end: the real screen on an offscreen window, the
// real API client and image loader against the service double on loopback, the
// real SQLite store in the Documents folder, the countdown on the virtual clock.
#include "tests/support/LaunchFixture.h"
#include "tests/support/UserInput.h"

#include "app/RWAGuideViewController.h"
#include "features/account/GuideViewController.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SqliteDatabase.h"
#include "platform/core/UserDefaults.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <functional>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

const std::string kAdPath = "/v5/AppSetting/AppFlashAd";

std::string pngBytes(QColor color, QSize size = {75, 133})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string adReply(const QVariant& adImg)
{
    QVariantMap m{{"Status", true}, {"Message", ""}};
    if (adImg.isValid()) m.insert("AdImg", adImg);
    return QJsonDocument::fromVariant(m).toJson(QJsonDocument::Compact).toStdString();
}

// The rows of the store's file, read straight from SQLite.
QStringList storedRows()
{
    SqliteDatabase db;
    QStringList rows;
    if (!db.open(RWataQiDongTu::databasePath())) return rows;
    SqliteResultSet set = db.executeQuery(QStringLiteral("select AdImg from RWataQiDongTu"));
    while (set.next()) rows << set.stringForColumn(QStringLiteral("AdImg"));
    return rows;
}

void seedStore(const QStringList& rows)
{
    RWataQiDongTu* store = RWataQiDongTu::sharedDataBase();
    store->deleteAllData();
    for (const QString& r : rows) {
        RWataQDTModel m;
        m.setAdImg(r);
        store->insertMovie(m);
    }
}

bool sameImage(const QPixmap& a, const QPixmap& b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

// `shown` is the bundle picture `name` decoded to just cover `pixels` (keeping its
// aspect, never enlarged): no side short of the area, one side on it, and its
// colours those of the whole picture at the same places.
::testing::AssertionResult coversWithThePicture(const QPixmap& shown, const QString& name, QSize pixels)
{
    QImage full;
    if (!full.load(Bundle::path(name))) return ::testing::AssertionFailure() << "no picture " << name.toStdString();
    const QSize expected = full.width() > pixels.width() || full.height() > pixels.height()
                               ? full.size().scaled(pixels, Qt::KeepAspectRatioByExpanding)
                               : full.size();
    if (shown.size() != expected)
        return ::testing::AssertionFailure() << "shown " << shown.width() << "x" << shown.height() << ", expected "
                                             << expected.width() << "x" << expected.height();
    const QImage small = shown.toImage();
    for (double fx : {0.1, 0.5, 0.9})
        for (double fy : {0.1, 0.5, 0.9}) {
            const QColor a = small.pixelColor(int(fx * small.width()), int(fy * small.height()));
            const QColor b = full.pixelColor(int(fx * full.width()), int(fy * full.height()));
            if (std::abs(a.red() - b.red()) > 24 || std::abs(a.green() - b.green()) > 24 || std::abs(a.blue() - b.blue()) > 24)
                return ::testing::AssertionFailure() << "colour at " << fx << "," << fy << " differs";
        }
    return ::testing::AssertionSuccess();
}

class LaunchAdTest : public LaunchFixture {
protected:
    void SetUp() override
    {
        LaunchFixture::SetUp();
        NotificationCenter::defaultCenter().clearHistory();
    }

    // The screen as start-up shows it: the window's root.
    RWAGuideViewController* showGuide()
    {
        auto* guide = new RWAGuideViewController();
        window->setRootViewController(guide);
        clock.flush(); // the first reachability report
        return guide;
    }

    std::string imagePath(const std::string& rel) const { return "/img" + rel; }
    void serveAd(const std::string& rel, QColor color = Qt::red)
    {
        primary.serveFile(imagePath(rel), "image/png", pngBytes(color));
    }

    int posted(const char* name) const { return NotificationCenter::defaultCenter().countPosted(QString::fromLatin1(name)); }
    bool waitRequests(const std::string& path, size_t n) const
    {
        return waitFor([&] { return primary.requestsTo(path).size() >= n; });
    }

    // A tap where the skip view is, delivered to whatever lies there.
    void tapSkipView(RWAGuideViewController* guide)
    {
        QWidget* pass = guide->passView();
        const QPoint at = pass->mapTo(window.get(), pass->rect().center());
        QWidget* target = window->childAt(at);
        if (!target) target = window.get();
        rwa::test::userClick(target, target->mapFrom(window.get(), at));
        processEvents(2);
    }
};

TEST_F(LaunchAdTest, ScreenSizeCodesPickTheLaunchPicture)
{
    const struct {
        QSize points;
        double scale;
        qint64 code;
    } cases[] = {
        {{320, 480}, 2, 1}, {{320, 568}, 2, 2}, {{375, 667}, 2, 3},
        {{414, 736}, 3, 4}, {{375, 667}, 1, 4}, {{375, 667}, 2.6, 3}, // the scale is cut to a whole number first
        {{320, 480}, 1, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RWAGuideViewController::screenSizeCode(c.points, c.scale), c.code)
            << c.points.width() << "x" << c.points.height() << "@" << c.scale;
    }
    EXPECT_EQ(RWAGuideViewController::launchPictureName(3), QStringLiteral("imageUrl3.jpg"));
}

TEST_F(LaunchAdTest, AsksForTheAdvertisementOfItsSizeAndShowsTheLaunchPictureFirst)
{
    primary.on("GET", kAdPath, Reply{.hang = true});
    RWAGuideViewController* guide = showGuide();
    ASSERT_TRUE(waitRequests(kAdPath, 1));
    const dbl::Request r = primary.requestsTo(kAdPath).front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.query.size(), 2u);
    EXPECT_EQ(r.param("ClientType"), "ios");
    EXPECT_EQ(r.param("Size"), "3") << "750x1334 pixels";
    EXPECT_EQ(guide->iiinumber, 3);
    EXPECT_TRUE(coversWithThePicture(guide->qidongtuImage()->image(), QStringLiteral("imageUrl3.jpg"), QSize(750, 1334)));
    EXPECT_FALSE(guide->passView()->isVisible()) << "hidden until an advertisement arrives";
    EXPECT_EQ(guide->passNumber()->text(), QStringLiteral("5")) << "the label keeps its first text until the first tick";
    primary.releaseHung();
}

TEST_F(LaunchAdTest, AtLaunchTheSkipViewIsMadeOnceTheFirstFrameIsOut)
{
    // The first frame shows the launch picture only: the skip view (a style sheet, two
    // labels) is made, hidden, once that frame is out, before the advertisement is asked for.
    primary.on("GET", kAdPath, Reply{.hang = true});
    LaunchPhase::holdUntilFirstFrame();
    struct Release {
        ~Release() { LaunchPhase::markFirstFrame(); }
    } release;
    RWAGuideViewController* guide = showGuide();
    EXPECT_EQ(guide->passView(), nullptr);
    EXPECT_EQ(guide->view()->findChild<QWidget*>(QStringLiteral("passView")), nullptr);
    LaunchPhase::markFirstFrame();
    clock.flush();
    ASSERT_NE(guide->passView(), nullptr);
    EXPECT_EQ(guide->view()->findChild<QWidget*>(QStringLiteral("passView")), guide->passView());
    EXPECT_FALSE(guide->passView()->isVisible()) << "hidden until an advertisement arrives";
    EXPECT_EQ(guide->passNumber()->text(), QStringLiteral("5"));
    EXPECT_EQ(guide->passView()->findChild<QLabel*>(QStringLiteral("passTitle"))->text(), QStringLiteral("跳过"));
    ASSERT_TRUE(waitRequests(kAdPath, 1));
    primary.releaseHung();
}

TEST_F(LaunchAdTest, ANewAdvertisementIsShownAndReplacesTheStoredRow)
{
    seedStore({QStringLiteral("/ads/old.png")});
    serveAd("/ads/new.png", Qt::green);
    primary.on("GET", kAdPath, Reply::json(adReply("/ads/new.png")));
    RWAGuideViewController* guide = showGuide();
    EXPECT_EQ(guide->qdtstr, QStringLiteral("/ads/old.png"));

    ASSERT_TRUE(waitFor([&] { return guide->advertisementShown(); }));
    EXPECT_TRUE(guide->passView()->isVisible());
    EXPECT_EQ(guide->advertisementURL(), AppState::shared()->imgdomain + QStringLiteral("/ads/new.png"));
    EXPECT_EQ(guide->qidongtuImage()->image().toImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("/ads/new.png")}) << "exactly one row, the new path";
    EXPECT_EQ(posted("onTap2change"), 0);
    EXPECT_EQ(posted("onTap1change"), 0);
}

TEST_F(LaunchAdTest, AnUnchangedAdvertisementComesFromTheCacheAndLeavesTheStoreAlone)
{
    serveAd("/ads/same.png", Qt::blue);
    primary.on("GET", kAdPath, Reply::json(adReply("/ads/same.png")));
    const std::string picture = imagePath("/ads/same.png");

    // First launch: a new path, downloaded and stored.
    RWAGuideViewController* first = showGuide();
    ASSERT_TRUE(waitFor([&] { return first->advertisementShown(); }));
    ASSERT_EQ(primary.requestsTo(picture).size(), 1u);
    ASSERT_EQ(storedRows(), QStringList{QStringLiteral("/ads/same.png")});

    // A second row placed before it shows whether the store is rewritten: a rewrite
    // would leave one row.
    seedStore({QStringLiteral("/ads/marker.png"), QStringLiteral("/ads/same.png")});

    const struct {
        const char* what;
        bool emptyDiskCache;
        size_t downloadsAfter;
    } launches[] = {
        {"picture still in the disk cache: no download", false, 1},
        {"cache emptied: downloaded again", true, 2},
    };
    for (const auto& l : launches) {
        SCOPED_TRACE(l.what);
        ImageLoader::shared().clearMemoryCache();
        if (l.emptyDiskCache) ImageLoader::shared().clearDiskCache();
        RWAGuideViewController* guide = showGuide();
        EXPECT_EQ(guide->qdtstr, QStringLiteral("/ads/same.png")) << "the last row wins";
        ASSERT_TRUE(waitFor([&] { return guide->advertisementShown(); }));
        EXPECT_EQ(guide->qidongtuImage()->image().toImage().pixelColor(5, 5), QColor(Qt::blue));
        EXPECT_EQ(primary.requestsTo(picture).size(), l.downloadsAfter);
        EXPECT_EQ(storedRows(), (QStringList{QStringLiteral("/ads/marker.png"), QStringLiteral("/ads/same.png")}));
    }
}

TEST_F(LaunchAdTest, NoUsablePathMeansNoAdvertisement)
{
    seedStore({QStringLiteral("/ads/kept.png")});
    const struct {
        const char* what;
        Reply reply;
        bool bareImageRoot = false; // an image prefix without a path of its own
    } cases[] = {
        {"empty AdImg", Reply::json(adReply(QString("")))},
        {"missing AdImg", Reply::json(adReply(QVariant()))},
        {"null AdImg", Reply::json(R"({"Status":true,"AdImg":null})")},
        {"AdImg of another shape", Reply::json(R"({"Status":true,"AdImg":{"path":"/ads/x.png"}})")},
        {"a list for a reply", Reply::json(R"([{"AdImg":"/ads/x.png"}])")},
        {"a text for a reply", Reply::text("AdImg=/ads/x.png", "text/html")},
        {"a path that would lead to another host", Reply::json(adReply(QString("@elsewhere.invalid/x.png"))), true},
    };
    const QString imageRoot = AppState::shared()->imgdomain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState::shared()->imgdomain = c.bareImageRoot ? qs(primary.root()) : imageRoot;
        NotificationCenter::defaultCenter().clearHistory();
        primary.clearRequests();
        primary.on("GET", kAdPath, c.reply);
        RWAGuideViewController* guide = showGuide();
        ASSERT_TRUE(waitFor([&] { return posted("onTap2change") >= 1; }));
        processEvents();
        EXPECT_EQ(posted("onTap2change"), 1);
        EXPECT_FALSE(guide->passView()->isVisible());
        EXPECT_FALSE(guide->advertisementShown());
        EXPECT_EQ(storedRows(), QStringList{QStringLiteral("/ads/kept.png")});
        EXPECT_EQ(primary.requestCount(), 1u) << "no picture is asked for";
    }
}

TEST_F(LaunchAdTest, AFailedRequestChangesNothing)
{
    seedStore({QStringLiteral("/ads/kept.png")});
    primary.on("GET", kAdPath, Reply::json(R"({"Message":"boom"})", 500));
    RWAGuideViewController* guide = showGuide();
    ASSERT_TRUE(waitRequests(kAdPath, 1));
    processEvents(10);
    EXPECT_EQ(posted("onTap2change"), 0);
    EXPECT_FALSE(guide->passView()->isVisible());
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("/ads/kept.png")});
}

TEST_F(LaunchAdTest, AFailedDownloadStillStoresTheNewPath)
{
    // The picture's path is not served: the download fails.
    primary.on("GET", kAdPath, Reply::json(adReply("/ads/missing.png")));
    RWAGuideViewController* guide = showGuide();
    ASSERT_FALSE(guide->qidongtuImage()->image().isNull()) << "the launch picture shows until the reply";
    ASSERT_TRUE(waitFor([&] { return storedRows() == QStringList{QStringLiteral("/ads/missing.png")}; }));
    EXPECT_FALSE(guide->advertisementShown());
    EXPECT_TRUE(guide->qidongtuImage()->image().isNull()) << "a failed download leaves the picture view empty";
    EXPECT_TRUE(guide->passView()->isVisible()) << "the skip view came with the reply";
}

TEST_F(LaunchAdTest, TheSizeCodeFollowsTheWindowsDevicePixelRatio)
{
    RWAGuideViewController::setScreenScaleOverride(0); // the window's own ratio
    primary.on("GET", kAdPath, Reply{.hang = true});
    RWAGuideViewController* guide = showGuide();
    ASSERT_TRUE(waitRequests(kAdPath, 1));
    const double ratio = window->devicePixelRatioF();
    EXPECT_EQ(RWAGuideViewController::screenScale(guide->view()), ratio);
    const qint64 code = RWAGuideViewController::screenSizeCode({375, 667}, ratio);
    EXPECT_EQ(guide->iiinumber, code);
    EXPECT_EQ(primary.requestsTo(kAdPath).front().param("Size"), std::to_string(code));
    const QSize pixels(int(std::ceil(375 * ratio)), int(std::ceil(667 * ratio)));
    EXPECT_TRUE(coversWithThePicture(guide->qidongtuImage()->image(), RWAGuideViewController::launchPictureName(code), pixels));
    // The test window is drawn at one device pixel per point: 375 x 667 pixels, no
    // size of the table, so code 4.
    if (ratio == 1.0) EXPECT_EQ(code, 4);
    primary.releaseHung();
}

TEST_F(LaunchAdTest, OfflineAtLaunchLeavesAtOnceAndTheCountdownStillRuns)
{
    rwa::test::kits().reachability.setStatus(Reachability::NotReachable);
    RWAGuideViewController* guide = showGuide();
    EXPECT_EQ(posted("onTap2change"), 1);
    EXPECT_EQ(primary.requestsTo(kAdPath).size(), 0u);

    QStringList shown;
    for (int second = 1; second <= 7; ++second) {
        clock.advance(RWAGuideViewController::kTickMs);
        shown << guide->passNumber()->text();
    }
    EXPECT_EQ(shown, (QStringList{"4", "3", "2", "1", "0", "0", "0"}));
    EXPECT_EQ(guide->secondsCountDown, 0);
    EXPECT_EQ(guide->countDownTimer, 0u) << "the timer stops at 0";
    EXPECT_EQ(posted("onTap2change"), 1) << "the end of the countdown posts nothing";
    rwa::test::kits().reachability.setStatus(Reachability::ReachableViaWiFi);
}

TEST_F(LaunchAdTest, TapsOnThePictureAndOnTheSkipView)
{
    serveAd("/ads/tap.png");
    primary.on("GET", kAdPath, Reply{.hang = true}); // no reply: the skip view stays hidden
    RWAGuideViewController* guide = showGuide();
    ASSERT_TRUE(waitRequests(kAdPath, 1));

    // Before a reply the skip view is hidden: a tap there lands on the picture.
    tapSkipView(guide);
    EXPECT_EQ(posted("onTap2change"), 0);
    EXPECT_EQ(posted("onTap1change"), 1);

    primary.on("GET", kAdPath, Reply::json(adReply("/ads/tap.png")));
    // A second screen, now with an advertisement.
    NotificationCenter::defaultCenter().clearHistory();
    RWAGuideViewController* shown = showGuide();
    ASSERT_TRUE(waitFor([&] { return shown->advertisementShown(); }));
    tapSkipView(shown);
    EXPECT_EQ(posted("onTap2change"), 1);
    EXPECT_EQ(posted("onTap1change"), 0);
    rwa::test::userClick(shown->qidongtuImage(), QPoint(180, 400));
    EXPECT_EQ(posted("onTap1change"), 1);
    const Notification& last = NotificationCenter::defaultCenter().history().back();
    EXPECT_EQ(last.object, nullptr);
    EXPECT_TRUE(last.userInfo.isEmpty());
}

TEST_F(LaunchAdTest, ADamagedStoreFileIsReplaced)
{
    {
        QFile f(RWataQiDongTu::databasePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    serveAd("/ads/fresh.png");
    primary.on("GET", kAdPath, Reply::json(adReply("/ads/fresh.png")));
    RWAGuideViewController* guide = showGuide();
    EXPECT_TRUE(guide->qdtstr.isEmpty());
    ASSERT_TRUE(waitFor([&] { return guide->advertisementShown(); }));
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("/ads/fresh.png")});
}


// A store file of many rows whose first page (the header and the table list) is
// left intact while every later page is overwritten: opening it and creating the
// table both succeed; only reading the rows finds the damage.
void writeStoreWithDamagedLaterPages(int rows)
{
    const QString path = RWataQiDongTu::databasePath();
    QFile::remove(path);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.executeStatements(QStringLiteral("create table RWataQiDongTu (AdImg text primary key)")));
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(db.executeUpdate(QStringLiteral("insert into RWataQiDongTu (AdImg) values (?)"),
                                         {QStringLiteral("/ads/%1-%2.png").arg(i).arg(QString(40, QLatin1Char('x')))}));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    ASSERT_GT(f.size(), 2 * pageSize) << "the rows need pages of their own";
    ASSERT_TRUE(f.seek(pageSize));
    f.write(QByteArray(int(f.size()) - pageSize, '\xA5'));
    f.close();
    // The damage is hidden from a plain open.
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path));
    ASSERT_TRUE(db.executeStatements(QStringLiteral("create table if not exists RWataQiDongTu (AdImg text primary key)")));
    ASSERT_FALSE(db.quickCheck());
}

bool storeFileIsSound()
{
    SqliteDatabase db;
    return db.open(RWataQiDongTu::databasePath()) && db.quickCheck();
}

TEST_F(LaunchAdTest, AStoreWithDamagedLaterPagesIsReplacedWhenMade)
{
    writeStoreWithDamagedLaterPages(60);
    RWataQiDongTu store;
    EXPECT_TRUE(storeFileIsSound());
    EXPECT_TRUE(storedRows().isEmpty());
    // The new store works.
    RWataQDTModel m;
    m.setAdImg(QStringLiteral("/ads/new.png"));
    store.insertMovie(m);
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("/ads/new.png")});
    EXPECT_TRUE(store.isDataExists());
}

TEST_F(LaunchAdTest, DamageMetByAStatementReplacesTheStore)
{
    RWataQiDongTu* store = RWataQiDongTu::sharedDataBase();
    const struct {
        const char* name;
        std::function<void()> op;
        QStringList after;
    } cases[] = {
        {"read rows", [&] { EXPECT_TRUE(store->getAllMovies().isEmpty()); }, {}},
        {"any row", [&] { EXPECT_FALSE(store->isDataExists()); }, {}},
        {"delete", [&] { store->deleteAllData(); }, {}},
        {"insert",
         [&] {
             RWataQDTModel m;
             m.setAdImg(QStringLiteral("/ads/after.png"));
             store->insertMovie(m);
         },
         {QStringLiteral("/ads/after.png")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Damaged after the store was made: only the statement can find out.
        writeStoreWithDamagedLaterPages(60);
        c.op();
        EXPECT_TRUE(storeFileIsSound());
        EXPECT_EQ(storedRows(), c.after);
    }
}

} // namespace

// The launch picture decoded ahead on a worker is the very picture a direct load gives,
// and the screen shows it; a name the bundle lacks stays a null picture.
TEST(LaunchPicturePrefetch, PrefetchedPicturesAreTheOnesLoadedDirectly)
{
    for (qint64 code : {1, 4}) {
        const QString name = RWAGuideViewController::launchPictureName(code);
        SCOPED_TRACE(name.toStdString());
        QPixmap direct;
        ASSERT_TRUE(direct.load(Bundle::path(name)));
        Bundle::prefetchImage(name);
        Bundle::prefetchImage(name); // asking twice decodes once
        const QPixmap prefetched = Bundle::image(name);
        EXPECT_EQ(prefetched.size(), direct.size());
        EXPECT_TRUE(sameImage(prefetched, direct));
        Bundle::prefetchImage(name); // already cached: nothing to do
        EXPECT_TRUE(sameImage(Bundle::image(name), direct));
    }
    Bundle::prefetchImage(QStringLiteral("no-such-picture.jpg"));
    EXPECT_TRUE(Bundle::image(QStringLiteral("no-such-picture.jpg")).isNull());
}

// Decoded to cover the screen, ahead or on demand, a picture is decoded only as large
// as the screen needs, kept apart from its full size, and never enlarged.
TEST(LaunchPicturePrefetch, PicturesDecodedToCoverTheScreenAreNoLargerThanItNeeds)
{
    const QString name = RWAGuideViewController::launchPictureName(4); // 828 x 1472
    const QSize screen(375, 667);
    Bundle::prefetchImage(name, screen);
    const QPixmap ahead = Bundle::image(name, screen);
    EXPECT_TRUE(coversWithThePicture(ahead, name, screen));
    const QSize other(300, 600);
    const QPixmap onDemand = Bundle::image(name, other); // no prefetch
    EXPECT_TRUE(coversWithThePicture(onDemand, name, other));
    EXPECT_EQ(Bundle::image(name).size(), QSize(828, 1472)) << "the full picture is kept apart";
    EXPECT_TRUE(sameImage(Bundle::image(name, screen), ahead));
    EXPECT_EQ(Bundle::image(name, QSize(2000, 3000)).size(), QSize(828, 1472)) << "never enlarged";
    EXPECT_TRUE(Bundle::image(QStringLiteral("no-such-picture.jpg"), screen).isNull());
}

namespace {

// The scheduler's workers cut to one, and that one held by other work until released
// (or, should a test wait for it by mistake, for three seconds: the test then fails
// rather than hangs). As at launch, a worker has decoded a picture before (the leak
// checker's tracer fails at exit in a process whose only decoding was on the main thread).
class HeldWorker {
public:
    HeldWorker()
    {
        if (!idle()) return;
        Bundle::prefetchImage(RWAGuideViewController::launchPictureName(4));
        if (Bundle::image(RWAGuideViewController::launchPictureName(4)).isNull() || !idle()) return;
        m_threads = m_workers->maxThreadCount();
        m_workers->setMaxThreadCount(1);
        m_workers->start([this] {
            std::unique_lock lock(m_mu);
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(3), [this] { return m_released; });
        });
        std::unique_lock lock(m_mu);
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding; });
    }
    ~HeldWorker()
    {
        release();
        if (m_threads) m_workers->setMaxThreadCount(m_threads);
    }
    bool holding()
    {
        std::lock_guard lock(m_mu);
        return m_holding && !m_released;
    }
    // Lets the worker go; true once every worker is idle again.
    bool release()
    {
        {
            std::lock_guard lock(m_mu);
            m_released = true;
        }
        m_changed.notify_all();
        return idle();
    }

private:
    bool idle() const
    {
        QElapsedTimer waiting;
        waiting.start();
        while (m_workers->activeThreadCount() > 0 && waiting.elapsed() < 10000) QThread::yieldCurrentThread();
        return m_workers->activeThreadCount() == 0;
    }

    QThreadPool* m_workers = Scheduler::workers();
    int m_threads = 0;
    std::mutex m_mu;
    std::condition_variable m_changed;
    bool m_holding = false, m_released = false;
};

} // namespace

// A picture asked for ahead while every worker is busy with other work is not waited
// for behind that work: the thread that needs it decodes it, the same pixels; and the
// worker that reaches the decoding later leaves it alone.
TEST(LaunchPicturePrefetch, APictureQueuedBehindBusyWorkersIsDecodedByTheThreadThatNeedsIt)
{
    const QString name = RWAGuideViewController::launchPictureName(1);
    const QSize cover(200, 300); // a size no other test keeps

    HeldWorker worker;
    ASSERT_TRUE(worker.holding());
    const int decodes = Bundle::decodesOnCall();
    Bundle::prefetchImage(name, cover);
    QElapsedTimer taken;
    taken.start();
    const QPixmap picture = Bundle::image(name, cover);
    const qint64 waited = taken.elapsed();
    EXPECT_TRUE(worker.release());

    EXPECT_LT(waited, 1000) << "the picture waited for the busy workers";
    EXPECT_EQ(Bundle::decodesOnCall(), decodes + 1) << "decoded by the thread that needed it";
    EXPECT_TRUE(coversWithThePicture(picture, name, cover));
    EXPECT_TRUE(sameImage(Bundle::image(name, cover), picture)) << "kept as decoded";
}

// The launch screen is made while its picture is still being decoded: it takes the
// picture when it is first drawn, not when it is made, so the window comes up meanwhile.
TEST_F(LaunchAdTest, TheLaunchScreenIsMadeWhileItsPictureIsDecoded)
{
    HeldWorker worker;
    ASSERT_TRUE(worker.holding());
    RWAGuideViewController::prefetchLaunchPicture(); // queued behind the held worker
    const int decodes = Bundle::decodesOnCall();
    RWAGuideViewController* guide = showGuide();
    EXPECT_EQ(Bundle::decodesOnCall(), decodes) << "the screen took its picture while it was made";

    ASSERT_TRUE(worker.release()); // the worker decodes it
    const QPixmap drawn = window->grab();
    EXPECT_EQ(Bundle::decodesOnCall(), decodes) << "the worker's picture is the one drawn";
    const double scale = RWAGuideViewController::screenScale(guide->view());
    const QSize pixels(int(std::ceil(375 * scale)), int(std::ceil(667 * scale)));
    EXPECT_TRUE(coversWithThePicture(guide->qidongtuImage()->image(), RWAGuideViewController::launchPictureName(guide->iiinumber),
                                     pixels));
    const QImage frame = drawn.toImage();
    EXPECT_NE(frame.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::white)) << "the first frame shows the picture";
}

TEST_F(LaunchAdTest, TheStoredRowIsReplacedOffTheMainThread)
{
    // On the real clock, where the app replaces the row. Another connection holds the
    // store's file while the advertisement comes: a replacement on the main thread
    // would stop it for the store's whole busy wait, and then fail.
    Scheduler::shared().setVirtual(false);
    seedStore({QStringLiteral("/ads/old.png")});
    serveAd("/ads/new.png", Qt::green);
    primary.on("GET", kAdPath, Reply::json(adReply("/ads/new.png")));
    RWAGuideViewController* guide = showGuide();
    SqliteDatabase holder;
    ASSERT_TRUE(holder.open(RWataQiDongTu::databasePath()));
    ASSERT_TRUE(holder.executeStatements(QStringLiteral("begin exclusive")));

    QElapsedTimer turn;
    turn.start();
    qint64 longestTurnMs = 0;
    const bool shown = waitFor([&] {
        longestTurnMs = std::max(longestTurnMs, turn.restart());
        return guide->advertisementShown();
    });
    EXPECT_TRUE(shown);
    // A replacement on the main thread holds one turn for the store's whole busy wait;
    // any other turn, however slow the machine, is shorter than that.
    constexpr qint64 kStoreBusyWaitMs = 2000;
    EXPECT_LT(longestTurnMs, kStoreBusyWaitMs) << "the main thread waited for the store's file";

    ASSERT_TRUE(holder.executeStatements(QStringLiteral("commit")));
    holder.close();
    EXPECT_TRUE(waitFor([&] { return storedRows() == QStringList{QStringLiteral("/ads/new.png")}; }));
    Scheduler::shared().setVirtual(true); // as the fixture left it
}
