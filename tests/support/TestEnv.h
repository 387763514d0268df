#pragma once
// Shared test helpers: a private data folder per test run, waiting on the Qt
// event loop for real I/O (never for an app delay: those run on the virtual clock).
#include "platform/core/ReachabilityDriver.h"
#include "platform/kits/CameraDriver.h"
#include "platform/kits/PaymentKitDriver.h"
#include "platform/kits/PhotoEditKitDriver.h"
#include "platform/kits/PushKitDriver.h"
#include "platform/kits/SocialKitDriver.h"
#include "platform/kits/UsageStatsDriver.h"

#include <QString>
#include <functional>

namespace rwa::test {

// The platform kits' test drivers, installed as the kits the app uses.
struct KitDrivers {
    KitDrivers();
    ~KitDrivers();
    KitDrivers(const KitDrivers&) = delete;
    KitDrivers& operator=(const KitDrivers&) = delete;
    // Every driver back to a new launch's state (the network status stays as it is).
    void reset();

    PushKitDriver push;
    SocialKitDriver social;
    PaymentKitDriver payment;
    PhotoEditKitDriver photoEdit;
    UsageStatsDriver stats;
    ReachabilityDriver reachability;
    CameraDriver camera;
};
// The drivers installed as the kits, one set for the whole run (made at first use).
KitDrivers& kits();
// Every driver back to a new launch's state (resetSharedState() does it too).
KitDrivers& renewKits();

// Called once by the test main: points the app's data folder at a fresh temporary folder.
void prepareTestEnvironment();
QString testDataDir();

// Spins the Qt event loop (and flushes zero-delay scheduler work) until `done` holds
// or `timeoutMs` of real time passed. Returns whether `done` held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);
// Spins the event loop for a short real moment to let queued events settle.
void processEvents(int rounds = 5);

// Clears the app-wide singletons' state between tests: defaults, secrets,
// notifications history, the kit drivers.
void resetSharedState();

} // namespace rwa::test
