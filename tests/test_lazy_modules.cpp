// The web engine and Qt Multimedia load on first use, from their modules: before the
// first web view or system camera neither is in the process; a web view then has the
// engine; and when the modules cannot be found, a web view is an empty page whose loads
// fail and the scanner says the device is unavailable.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "foundation/ui/Alert.h"
#include "foundation/ui/ZHScanView.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/Camera.h"
#include "platform/kits/SystemCamera.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

using namespace rwa;
using rwa::test::waitFor;

namespace {

constexpr int kLoadTimeoutMs = 30000;

// Whether a shared library whose file name starts with `prefix` is mapped into this process.
bool isMapped(const char* prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray needle = QByteArray("/") + prefix;
    return maps.readAll().contains(needle);
}

// Sets (or, with an empty value, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isEmpty()) qunsetenv(name);
        else qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had) qputenv(m_name, m_old);
        else qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The tests run in this order: the modules are missing first, then found, in one process.
TEST(LazyModules, NothingHeavyIsLoadedAtStart)
{
    EXPECT_FALSE(isMapped("libQt6WebEngineCore"));
    EXPECT_FALSE(isMapped("libQt6Multimedia"));
    EXPECT_FALSE(isMapped("librwa_webengine"));
    EXPECT_FALSE(isMapped("librwa_multimedia"));
    EXPECT_FALSE(WebView::isEngineStarted());
}

TEST(LazyModules, WithoutItsModuleAWebViewIsAnEmptyPageWhoseLoadsFail)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedEnv dir("RWA_MODULE_DIR", empty.path().toUtf8());
    EXPECT_EQ(ModuleLoader::searchFolders(), QStringList{empty.path()});

    WebView view;
    view.resize(200, 150);
    view.show();
    EXPECT_FALSE(view.hasEngine());
    EXPECT_FALSE(WebView::isEngineStarted());

    QSignalSpy failed(&view, &WebView::loadFailed);
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadUrl(QUrl(QStringLiteral("http://127.0.0.1:1/page")));
    view.loadHtml(QStringLiteral("<html><body style='background:#000'>x</body></html>"));
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(view.lastError(), failed.at(1).at(0).toString());
    EXPECT_FALSE(view.isLoading());
    EXPECT_TRUE(view.title().isEmpty());
    EXPECT_FALSE(view.canGoBack());

    const QImage picture = view.grabPage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    QImage white(picture.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(picture, white);
    EXPECT_FALSE(isMapped("libQt6WebEngineCore"));
}

TEST(LazyModules, WithoutItsModuleTheScannerSaysTheDeviceIsUnavailable)
{
    rwa::test::resetSharedState();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ScopedEnv dir("RWA_MODULE_DIR", empty.path().toUtf8());
    ScopedEnv noCamera("RWA_NO_SYSTEM_CAMERA", QByteArray());
    QObject owner;
    EXPECT_EQ(SystemCamera::createDefault(&owner), nullptr);

    VirtualClock clock;
    Camera::install(nullptr); // the machine's own camera, as the app runs
    {
        Window window;
        window.makeKeyAndVisible();
        ZHScanView* scan = ZHScanView::scanViewWithFrame(QRect(0, 0, 375, 667), &window);
        scan->show();
        scan->startScaning();
        clock.flush();
        bool alerted = false;
        for (Alert* alert : window.findChildren<Alert*>())
            alerted = alerted || alert->messageText() == QStringLiteral("设备不可用");
        EXPECT_TRUE(alerted);
        EXPECT_FALSE(scan->isSessionRunning());
    }
    Camera::install(&rwa::test::kits().camera);
    EXPECT_FALSE(isMapped("libQt6Multimedia"));
}

TEST(LazyModules, TheFirstWebViewLoadsTheEngineFromTheBuildFolder)
{
    ScopedEnv dir("RWA_MODULE_DIR", QByteArray());
    ASSERT_FALSE(isMapped("libQt6WebEngineCore"));
    {
        WebView view;
        EXPECT_TRUE(view.hasEngine());
        EXPECT_TRUE(isMapped("librwa_webengine"));
        EXPECT_TRUE(isMapped("libQt6WebEngineCore"));
        EXPECT_TRUE(WebView::isEngineStarted());

        view.resize(300, 200);
        view.show();
        QSignalSpy finished(&view, &WebView::loadFinished);
        view.loadHtml(QStringLiteral("<html><head><title>Lazy</title></head><body>hello</body></html>"));
        ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }, kLoadTimeoutMs));
        EXPECT_EQ(view.title(), QStringLiteral("Lazy"));
    }
    // The multimedia module loads when the system camera is first asked for (a machine
    // without a video input still gets no camera).
    ScopedEnv noCamera("RWA_NO_SYSTEM_CAMERA", QByteArray());
    QObject owner;
    SystemCamera::createDefault(&owner);
    EXPECT_TRUE(isMapped("librwa_multimedia"));
    EXPECT_TRUE(isMapped("libQt6Multimedia"));
}
