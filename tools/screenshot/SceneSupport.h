#pragma once
// What the scenes that talk to a service double share: a double with the sample data,
// the client pointed at it (or at a closed port) with a member signed in, a wait in
// real time for replies and pictures, and the app's navigation stack or tab bar as the
// root.
#include <QString>

#include <functional>
#include <string>

namespace rwa {
class NavigationController;
class ViewController;
class Window;
namespace dbl {
class ServiceDouble;
}
} // namespace rwa

namespace rwa::shots {

// A new double on loopback with the sample data. Each scene file keeps its own, so the
// scenes of one never see what those of another changed.
dbl::ServiceDouble* startSampleService();

// Points the API client and the image host at a port where nothing listens; with
// `imageDomain`, the app's image domain too.
void offline(bool imageDomain = true);

// Points the API client, the image host and the app's image domain at `service`, and
// starts the client anew (with the session's headers when the defaults hold a member).
void pointAt(dbl::ServiceDouble& service);

// Points the API client, the image host and the app's image domain at `service`, and
// signs that member in with the sample member's name: the client starts anew with the
// session's headers, and the network is up.
void signInAgainst(dbl::ServiceDouble& service, long long memberId, const std::string& token);

// Runs the app in real time until `done` holds (with `quietNetwork`, and no request is
// in flight), at most `ms`; then lets it settle `settleSteps` steps of 20 ms on the clock.
void waitInRealTime(const std::function<bool()>& done, bool quietNetwork, int settleSteps = 40, int ms = 15000);

// The app's navigation stack on `root` as the key window's root, the app's window.
NavigationController* stackIn(Window* window, ViewController* root);

// The app's own tab bar (its items and badges) as the key window's root, the app's
// window, with tab `index` chosen; the screen at the foot of that tab's stack.
ViewController* tabIn(Window* window, int index);

} // namespace rwa::shots
