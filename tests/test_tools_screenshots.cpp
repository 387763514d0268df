// The screenshot tool draws each scene alone, from a clean state: --all gives the
// same pictures as the scenes drawn one by one, and the scenes that need data of
// their own show it.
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

// How many colours a picture holds (a blank screen holds a few).
qsizetype colours(const QImage& image)
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) seen.insert(p[col]);
    }
    return seen.size();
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
        // Each scene draws its screen, not a blank window.
        EXPECT_GE(colours(alone), 16);
    }
}

// Scenes that show one state of a screen, each against another state of it: each pair
// must draw differently (a scene that set its state before the app's state existed
// drew the launch values instead, the same picture for both).
struct StatePair {
    const char* a;
    const char* b;
};

void expectPairsDiffer(const std::vector<StatePair>& pairs)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QStringList scenes;
    for (const StatePair& p : pairs)
        for (const char* s : {p.a, p.b})
            if (!scenes.contains(QString::fromUtf8(s))) scenes << QString::fromUtf8(s);
    QString output;
    ASSERT_EQ(runTool(QStringList{QStringLiteral("--all"), work.path()} + scenes, &output), 0) << output.toStdString();
    const auto shot = [&](const char* scene) { return QImage(work.filePath(QString::fromUtf8(scene) + QStringLiteral(".png"))); };
    for (const StatePair& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const QImage a = shot(p.a), b = shot(p.b);
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        EXPECT_GT(differingPixels(a, b), 0) << "the two states draw the same picture";
    }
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
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QString output;
    ASSERT_EQ(runTool({QStringLiteral("--all"), work.path(), QStringLiteral("landing"), QStringLiteral("login"),
                       QStringLiteral("login.presented")},
                      &output),
              0)
        << output.toStdString();
    const auto shot = [&](const char* scene) { return QImage(work.filePath(QString::fromUtf8(scene) + QStringLiteral(".png"))); };
    const QImage landing = shot("landing"), login = shot("login"), presented = shot("login.presented");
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
