#pragma once
// Whether the service the app talks to can take requests yet. A service that is
// started by the app itself (the demo's embedded one) comes up in the background
// while the window is drawn; requests made before it is up wait here and go out,
// in the order they were made, once it is ready. A service elsewhere is always ready.
//
// Main thread only.
#include <QUrl>

#include <functional>

namespace rwa {

class ServiceReadiness {
public:
    // From now on requests wait until markReady().
    static void markStarting();
    // Lets every waiting request go to the service, which now listens.
    static void markReady();
    // The service could not start on the sockets held for it: every waiting request and
    // every later one fails at once as against an unreachable service, and nothing is
    // sent to its ports (another program may have them once they are let go). Until
    // markStarting() or markReady().
    static void markUnavailable();
    static bool isReady();
    static bool isUnavailable();
    // Whether nothing may go to `url`: the service is unavailable and `url` is on this
    // machine (the loopback or "localhost"), where its ports were. What does not go to
    // the service's roots (the API client, the picture loader, the web views) asks this.
    static bool refuses(const QUrl& url);
    // Runs `fn` now when the service is ready, else once it is.
    static void whenReady(std::function<void()> fn);
};

} // namespace rwa
