/*
 * Sets up the process-wide state the tests share and gives them ways to wait on the event loop.
 * prepareTestEnvironment() comes first: until it has made the temporary folder, testDataDir()
 * returns an empty string. One set of kit drivers serves the whole run, so resetSharedState() puts
 * that set back between tests instead of replacing it. Both waiting helpers alternate Qt events
 * with scheduler flushes, so work that one queues for the other gets its turn.
 */
#include "tests/support/TestEnv.h"

#include "app/ScreenCatalog.h"
#include "platform/core/AppPaths.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/KitSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

namespace rwa::test {

namespace {
QTemporaryDir* g_dir = nullptr;
KitDrivers* g_kits = nullptr;
} // namespace

KitDrivers::KitDrivers()
{
    PushKit::install(&push);
    SocialKit::install(&social);
    PaymentKit::install(&payment);
    PhotoEditKit::install(&photoEdit);
    UsageStats::install(&stats);
    Reachability::install(&reachability);
    Camera::install(&camera);
}

KitDrivers::~KitDrivers()
{
    PushKit::install(nullptr);
    SocialKit::install(nullptr);
    PaymentKit::install(nullptr);
    PhotoEditKit::install(nullptr);
    UsageStats::install(nullptr);
    Reachability::install(nullptr);
    Camera::install(nullptr);
}

void KitDrivers::reset()
{
    push.reset();
    social.reset();
    payment.reset();
    photoEdit.reset();
    stats.reset();
    camera.reset();
}

KitDrivers& renewKits()
{
    kits().reset();
    return kits();
}

KitDrivers& kits()
{
    // The constructor installs the drivers, so the first call also switches the kits over to them;
    // references handed out stay valid across resets.
    if (!g_kits) g_kits = new KitDrivers();
    return *g_kits;
}

void prepareTestEnvironment()
{
    if (!g_dir) {
        g_dir = new QTemporaryDir();
        g_dir->setAutoRemove(true);
    }
    AppPaths::setDataDirOverride(g_dir->path());
    // The kits' secrets come with the deployment, not with the app: the tests supply
    // theirs as a deployment does, in the data folder's kits.ini.
    {
        // The inner scope matters: QSettings writes its pending values when destroyed, so kits.ini
        // is on disk before reload() runs.
        QSettings kits(g_dir->filePath(QStringLiteral("kits.ini")), QSettings::IniFormat);
        for (const QString& name : KitSettings::secretNames()) kits.setValue(name, QStringLiteral("test-%1").arg(name));
    }
    KitSettings::reload();
    qputenv("RWA_NO_SYSTEM_NETWORK_INFO", "1");
    qputenv("RWA_NO_SYSTEM_CAMERA", "1");
    installScreenCatalogue();
    kits(); // the drivers stand in for the kits from the start
}

QString testDataDir()
{
    return g_dir ? g_dir->path() : QString();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // Asked once more at the deadline, so a condition that came true during the last sleep
        // still counts.
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Flushed after the events, so zero-delay work queued by a handler runs before `done` is
        // asked again.
        if (Scheduler::shared().isVirtual()) Scheduler::shared().flush();
        QThread::usleep(500);
    }
    return true;
}

void processEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (Scheduler::shared().isVirtual()) Scheduler::shared().flush();
    }
}

void resetSharedState()
{
    UserDefaults::standard().resetForTesting();
    CredentialStore::shared().reset();
    NotificationCenter::defaultCenter().clearHistory();
    renewKits();
}

} // namespace rwa::test
