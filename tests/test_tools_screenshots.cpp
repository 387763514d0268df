// The screenshot tool draws each scene alone, from a clean state: --all gives the
// same pictures as the scenes drawn one by one, and the scenes that need data of
// their own show it.
#include <functional>

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/OnScreen.h"

namespace {

// Runs the tool; its exit code (-1 when it did not end normally).
int runTool(const QStringList& arguments, QString* output = nullptr)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(RWA_SCREENSHOT_BINARY), arguments);
    if (!tool.waitForStarted(30000) || !tool.waitForFinished(100000)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromUtf8(tool.readAll());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Scenes drawn by one run of the tool (--all) into a folder of their own, each picture
// read by its scene's name.
class DrawnScenes {
public:
    // Draws each of `scenes` once, in the order given; false, with the tool's output in
    // *output, when they were not drawn.
    bool draw(const QStringList& scenes, QString* output)
    {
        if (!m_work.isValid()) {
            *output = QStringLiteral("no temporary folder");
            return false;
        }
        QStringList once = scenes;
        once.removeDuplicates();
        return runTool(QStringList{QStringLiteral("--all"), m_work.path()} + once, output) == 0;
    }
    QImage shot(const char* scene) const { return QImage(m_work.filePath(QString::fromUtf8(scene) + QStringLiteral(".png"))); }

private:
    QTemporaryDir m_work;
};

// The colours of `image` inside `area`.
QSet<QRgb> coloursIn(const QImage& image, const QRect& area)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int col = area.left(); col <= area.right(); ++col) seen.insert(x.pixel(col, row) & 0xffffff);
    return seen;
}

// How many pixels of `a` and `b` differ (all of them when the sizes differ).
qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) n += p[col] != q[col];
    }
    return n;
}

// Scenes that once drew differently after another scene had run before them in the
// same process (a double still answering, a signed-in member, a virtual clock ahead).
const char* const kSample[] = {
    // The held guest list of the loading scene must not reach the scene after it.
    "guest.browsing.loading",
    "guest.browsing.card",
    "card.profile",
    "arrangement.consider",
};

TEST(ScreenshotTool, AllAndSingleScenesDrawTheSamePictures)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList scenes;
    for (const char* s : kSample) scenes << QString::fromUtf8(s);
    const QDir all(work.filePath(QStringLiteral("all"))), one(work.filePath(QStringLiteral("one")));
    QString output;
    ASSERT_EQ(runTool(QStringList{QStringLiteral("--all"), all.path()} + scenes, &output), 0) << output.toStdString();
    ASSERT_TRUE(QDir().mkpath(one.path()));
    for (const QString& scene : scenes) {
        SCOPED_TRACE(scene.toStdString());
        ASSERT_EQ(runTool({scene, one.filePath(scene + QStringLiteral(".png"))}, &output), 0) << output.toStdString();
        const QImage fromAll(all.filePath(scene + QStringLiteral(".png")));
        const QImage alone(one.filePath(scene + QStringLiteral(".png")));
        ASSERT_FALSE(fromAll.isNull());
        ASSERT_FALSE(alone.isNull());
        EXPECT_EQ(differingPixels(fromAll, alone), 0);
        // Each scene draws its screen, not a blank window (it holds a few colours).
        EXPECT_GE(coloursIn(alone, alone.rect()).size(), 16);
    }
}

// Two scenes of one screen, each showing a state of it.
struct StatePair {
    const char* a;
    const char* b;
};

// Draws the scenes of `pairs` in one run of the tool and hands each pair's two pictures
// to `check`.
void checkDrawnPairs(const std::vector<StatePair>& pairs, const std::function<void(const QImage& a, const QImage& b)>& check)
{
    QStringList scenes;
    for (const StatePair& p : pairs) scenes << QString::fromUtf8(p.a) << QString::fromUtf8(p.b);
    DrawnScenes drawn;
    QString output;
    ASSERT_TRUE(drawn.draw(scenes, &output)) << output.toStdString();
    for (const StatePair& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const QImage a = drawn.shot(p.a), b = drawn.shot(p.b);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        check(a, b);
    }
}

// Each pair must draw differently (a scene that set its state before the app's state
// existed drew the launch values instead, the same picture for both).
void expectPairsDiffer(const std::vector<StatePair>& pairs)
{
    checkDrawnPairs(pairs, [](const QImage& a, const QImage& b) {
        EXPECT_GT(differingPixels(a, b), 0) << "the two states draw the same picture";
    });
}

// Four scenes a test, so each stays short.
TEST(ScreenshotTool, TheAccountPageAndTheMineTabShowTheirStates)
{
    expectPairsDiffer({
        {"mine.account.verified", "mine.account.unverified"}, {"mine.tab", "mine.tab.no-invitations"}, // "剩3次" against "剩0次"
    });
}

TEST(ScreenshotTool, TheNotificationAndPrivacyScenesShowTheirStates)
{
    expectPairsDiffer({
        {"mine.notifications.on", "mine.notifications.off"},
        {"mine.privacy.two-photos", "mine.privacy.five-photos"},
    });
}

TEST(ScreenshotTool, TheIdentityScenesShowTheirStates)
{
    expectPairsDiffer({
        {"account.identity.approved", "account.identity.review"},
        {"account.certification.none", "account.certification.done"},
    });
}

TEST(ScreenshotTool, TheCallTimeAndLikesScenesShowTheirStates)
{
    expectPairsDiffer({
        {"account.timeopt", "account.timeopt.unset"},
        {"messages.likes", "messages.likes.unverified"},
    });
}

// The proposals scenes sign in at the double itself: a first request sent elsewhere
// moved the client to its backup host, the day's proposals never came, and every scene
// drew the same empty card.
TEST(ScreenshotTool, TheProposalsScenesShowTheirStates)
{
    expectPairsDiffer({
        {"proposals.card", "proposals.end-panel"},
        {"proposals.card", "proposals.invite-sheet"},
        {"proposals.prompt.identity", "proposals.prompt.push"},
    });
}

// Facts of single scenes, checked on their pixels.
struct PixelFact {
    const char* scene;
    const char* fact;
    std::function<bool(const QImage& shot, const QImage& reference)> holds;
};

TEST(ScreenshotTool, TheViewerAndOfflineScenesShowWhatAMemberSees)
{
    // The photo viewer over the album (pushed from a tab's stack) is the reference for the
    // app's navigation bar.
    const char* const reference = "album.viewer-cover";
    const QRect bar(0, 20, 375, 10); // above the back item and the title: the bar's own colour
    const auto underTheAppsBar = [&](const QImage& shot, const QImage& ref) {
        return coloursIn(shot, bar) == coloursIn(ref, bar);
    };
    const std::vector<PixelFact> facts = {
        {"viewer.member-photos", "the viewer stands under the app's bar", underTheAppsBar},
        {"viewer.own-album", "the viewer stands under the app's bar", underTheAppsBar},
        {"viewer.member-photos", "the page shows its photo, not a failed download on black",
         [](const QImage& shot, const QImage&) { return coloursIn(shot, QRect(20, 100, 335, 150)).size() >= 16; }},
        {"confirmed.list.offline", "no row of dates lies under the offline panel",
         [](const QImage& shot, const QImage&) {
             for (QRgb c : coloursIn(shot, QRect(0, 655, 375, 12)))
                 if (qRed(c) < 235 || qGreen(c) < 235 || qBlue(c) < 235) return false;
             return true;
         }},
    };
    QStringList scenes{QString::fromUtf8(reference)};
    for (const PixelFact& f : facts) scenes << QString::fromUtf8(f.scene);
    DrawnScenes drawn;
    QString output;
    ASSERT_TRUE(drawn.draw(scenes, &output)) << output.toStdString();
    const QImage ref = drawn.shot(reference);
    ASSERT_FALSE(ref.isNull());
    // The reference bar is one flat colour, so the comparison means something.
    ASSERT_EQ(coloursIn(ref, bar).size(), 1);
    for (const PixelFact& f : facts) {
        SCOPED_TRACE(std::string(f.scene) + ": " + f.fact);
        const QImage picture = drawn.shot(f.scene);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(f.holds(picture, ref));
    }
}

// Scenes that show an alert over a screen, each against the screen without it: the
// alert dims the whole window, its navigation bar included (a scene whose step did not
// bring the alert drew the bar bright). The log-out question is the pattern.
TEST(ScreenshotTool, TheAlertScenesShowTheirAlerts)
{
    // Each pair: the scene with the alert, the screen without it.
    checkDrawnPairs(
        {
            {"mine.criteria.limit", "mine.criteria"},     // a fourth condition: "择偶条件最多只能选择3个"
            {"mine.feedback.empty", "mine.introduction"}, // an empty feedback: "请填写用户意见"
            {"mine.settings.logout-question", "mine.settings"},
        },
        [](const QImage& alert, const QImage& plain) {
            // The bar's own colour, left of its title, dimmed by at least a fifth.
            const QPoint bar(60, 20);
            EXPECT_LT(qGray(alert.pixelColor(bar).rgb()), qGray(plain.pixelColor(bar).rgb()) * 4 / 5)
                << "no alert dims the window";
        });
}

// The scenes of the two tabs show the app's tab bar under the tab, the tab's own item
// chosen (its glyph and title in the app's pink), not a blank band where the bar
// belongs nor a bar of other items.
TEST(ScreenshotTool, TheTabScenesShowTheAppsTabBar)
{
    struct Case {
        const char* scene;
        int item; // of five
    };
    const Case cases[] = {{"mine.tab", 4}, {"mine.tab.failed", 4}, {"messages.tab", 3}};
    QStringList names;
    for (const Case& c : cases) names << QString::fromUtf8(c.scene);
    DrawnScenes drawn;
    QString output;
    ASSERT_TRUE(drawn.draw(names, &output)) << output.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const QImage shot = drawn.shot(c.scene).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        const QRect item(shot.width() * c.item / 5, shot.height() - 49, shot.width() / 5, 49);
        const QRgb pink = qRgb(0xf7, 0xaa, 0xa5);
        const int pinkPixels = item.width() * item.height() - rwa::test::pixelsUnlike(shot, item, pink, 12);
        EXPECT_GE(pinkPixels, 40) << "no chosen item of the app's tab bar where the tab's own stands";
    }
}

// The mean difference of `shot` from `expected` per colour channel (0 to 255) over the
// rows and columns both hold, leaving out `skip` (a view drawn over the picture).
double meanDifference(const QImage& shot, const QImage& expected, const QRect& skip)
{
    const QImage x = shot.convertToFormat(QImage::Format_RGB32), y = expected.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qsizetype n = 0;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < std::min(x.width(), y.width()); ++col) {
            if (skip.contains(col, row)) continue;
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
            n += 3;
        }
    }
    return n ? sum / double(n) : 255.0;
}

// A scene that presents a screen over another shows the presented screen once its
// entrance is over: the login screen over the landing draws as the login screen alone,
// not as the landing it covers.
TEST(ScreenshotTool, TheLoginPresentedOverTheLandingShowsTheLoginScreen)
{
    DrawnScenes drawn;
    QString output;
    ASSERT_TRUE(drawn.draw({QStringLiteral("landing"), QStringLiteral("login"), QStringLiteral("login.presented")}, &output))
        << output.toStdString();
    const QImage landing = drawn.shot("landing"), login = drawn.shot("login"), presented = drawn.shot("login.presented");
    ASSERT_FALSE(landing.isNull());
    ASSERT_FALSE(login.isNull());
    ASSERT_FALSE(presented.isNull());
    EXPECT_LT(meanDifference(presented, login, QRect()), 2.0);
    EXPECT_GT(meanDifference(presented, landing, QRect()), 2 * meanDifference(presented, login, QRect()) + 4.0);
}

// The sample service's launch advertisement, as its image host serves it.
QImage sampleAdvertisement()
{
    rwa::dbl::ServiceDouble service;
    service.start();
    service.loadSampleData(service.root() + "/img");
    QNetworkAccessManager network;
    const QUrl url(QString::fromStdString(service.root() + "/img" + rwa::dbl::sampleAdvertisementPath()));
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a host that never answers fails the test
    loop.exec();
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    QImage picture;
    picture.loadFromData(reply->readAll());
    reply->deleteLater();
    service.stop();
    return picture;
}

// The advertisement's picture arrives over sockets while the scene is drawn: every
// drawing of the scene shows it, never the launch picture it replaces, nor the empty
// picture view of a failed download.
TEST(ScreenshotTool, TheLaunchAdvertisementSceneShowsItsPictureEveryTime)
{
    const QImage ad = sampleAdvertisement();
    ASSERT_FALSE(ad.isNull());
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The skip view "跳过 n", top right, is drawn over the picture.
    const QRect skipView(375 - 82 - 2, 30 - 2, 66 + 4, 30 + 4);
    QImage first;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const QString path = work.filePath(QStringLiteral("launch-ad-%1.png").arg(run));
        QString output;
        ASSERT_EQ(runTool({QStringLiteral("launch-ad"), path}, &output), 0) << output.toStdString();
        const QImage shot(path);
        ASSERT_FALSE(shot.isNull());
        const QImage expected = ad.scaled(shot.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(shot, expected, skipView), 6.0);
        if (first.isNull()) first = shot;
        else EXPECT_EQ(differingPixels(first, shot), 0);
    }
}

} // namespace
