// The screenshot tool draws each scene alone, from a clean state: --all gives the
// same pictures as the scenes drawn one by one, and the scenes that need data of
// their own show it.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    "guest.browsing.loading", "guest.browsing.card",
    "card.profile", "arrangement.consider",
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

} // namespace
