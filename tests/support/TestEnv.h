#pragma once
// Shared test helpers: a private data folder per test run, waiting on the Qt
// event loop for real I/O (never for an app delay: those run on the virtual clock).
#include <QString>
#include <functional>

namespace rwa::test {

// Called once by the test main: points the app's data folder at a fresh temporary folder.
void prepareTestEnvironment();
QString testDataDir();

// Spins the Qt event loop (and flushes zero-delay scheduler work) until `done` holds
// or `timeoutMs` of real time passed. Returns whether `done` held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);
// Spins the event loop for a short real moment to let queued events settle.
void processEvents(int rounds = 5);

// Clears the app-wide singletons' state between tests: defaults, secrets,
// notifications history, statistics, scheduler.
void resetSharedState();

} // namespace rwa::test
