#pragma once
// What WebView asks of the web engine module (librwa_webengine.so, see ModuleLoader):
// a page in a widget. The module is loaded the first time a web view is made.
//
// Plain virtual classes and callbacks only: the module shares no symbol with the app
// beyond Qt's own.
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace rwa {

// How a navigation came about.
enum class NavigationKind {
    Requested, // the app's own load (an address or an HTML text it handed over)
    Link,      // the member followed a link
    Redirect,  // a redirect: the server's, or the page's own (<meta refresh>, a script while loading)
    Form,      // a form was sent
    History,   // back, forward or reload within the page's history
    Other,     // anything else (a script changing the address)
};

struct WebEngineEvents {
    std::function<void()> loadStarted;
    std::function<void()> loadSucceeded;
    // The engine's code and text (empty when it gave none); `stopped` for a stopped load.
    std::function<void(int code, const QString& error, bool stopped)> loadFailed;
    std::function<void(const QString& title)> titleChanged;
    // An address of a scheme the engine does not load, followed by the member.
    std::function<void(const QUrl& url)> externalUrl;
    // Asked before each navigation, of any frame; false stops it. A new window asked
    // for by the member comes as a link of the main frame. Unset: every navigation of
    // a scheme the engine loads goes ahead.
    std::function<bool(const QUrl& url, NavigationKind kind, bool isMainFrame)> acceptNavigation;
    // Asked before each request the page makes (its frames' documents, pictures, styles,
    // scripts, fonts, calls, sockets); false blocks it. `isMainFrame`: the request of the
    // main frame's document, which acceptNavigation has decided. Unset: every request goes.
    std::function<bool(const QUrl& url, bool isMainFrame)> acceptRequest;
    // A link the member's own click or key activated in the page (any frame), by its
    // address; a script's click is not one.
    std::function<void(const QUrl& url)> memberFollowedLink;
};

class WebEnginePage {
public:
    virtual ~WebEnginePage() = default;
    // The widget that shows the page; owned by the parent given at creation.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void setJavaScriptEnabled(bool enabled) = 0;
    virtual bool javaScriptEnabled() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual bool canGoForward() const = 0;
    virtual void goForward() = 0;
    virtual QString title() const = 0;
    virtual QUrl url() const = 0;
    virtual QImage grab() const = 0;
};

class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A new page shown in a widget made a child of `parent`.
    virtual WebEnginePage* createPage(QWidget* parent, WebEngineEvents events) = 0;
    // Whether the engine's profile has been made.
    virtual bool isStarted() const = 0;
    // Starts the engine ahead of the first page, one piece per call, so that each piece
    // can have a turn of the main loop of its own (main thread only): runs the next
    // piece that is still to do and gives its name, or nullptr once none is left. The
    // pieces: the engine's shared GL context (when the application has none), its
    // profile (the engine itself), a blank page, and that page's load, whose renderer
    // comes up in the background; the page is let go once it has loaded.
    virtual const char* warmUpNext() = 0;
};

// The module's entry: the engine (one per process), made on the first call.
using WebEngineEntry = WebEngine* (*)();
// Whether web pages are drawn by Qt Quick's software renderer (the default) rather than
// through GL (RWA_WEBENGINE_SCENE=gl, for comparison). Drawn in software, they need no
// GL at all: on X the app then leaves the GL stack unloaded (see main).
inline bool webPagesDrawnInSoftware()
{
    return qEnvironmentVariable("RWA_WEBENGINE_SCENE") != QLatin1String("gl");
}

inline constexpr const char* kWebEngineModule = "rwa_webengine";
inline constexpr const char* kWebEngineEntry = "rwa_webengine_instance";
// A second entry, for a worker, needing no engine: what the engine's start can have
// done off the main thread. It asks the system to read ahead the files the engine opens
// as it starts (its resources, its helper program) and, on X, loads the GL stack and
// makes the engine's shared GL context, which the GL piece of warmUpNext then shares.
using WebEnginePrefetch = void (*)();
inline constexpr const char* kWebEnginePrefetch = "rwa_webengine_prefetch";

} // namespace rwa
