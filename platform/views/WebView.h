#pragma once
// A web view on Qt WebEngine: loads an address or an HTML text (with or without a base
// address), reports each load's start, finish or failure, can run with JavaScript on or
// off, walks back through its history and gives the page's title.
//
// "tel:" addresses, loaded directly or followed from a page, are not loaded: they go to
// the external URL kit, which hands the number to the desktop's dialler.
//
// Where a page may go: the main frame shows what the app loads (an address, an HTML
// text), and may then move only within that content or to the service's own origins
// (setServiceOrigins). A link the member follows anywhere else (another host, "tel:")
// goes to the external URL kit, for the desktop: one such move for each press of the
// member's on the view, made right after it (kGestureMs), to the link that press
// activated (the page's own report, from a world its scripts cannot reach); a page's
// script moving by itself, after a click elsewhere, or again and again, opens nothing. Any other move elsewhere
// (a <meta refresh>, a script, a form) is stopped. Frames within a page follow the same
// rule: they show the page's own document, what they make themselves (about:blank, a
// data: address) or the service's pages, and nothing else. A page shown from an HTML
// text (the service's) loads nothing (no picture, style, script, frame or call) from
// anywhere but the service's origins and its own base address. "file:" is refused in every frame, and
// local content reads no file. While the service the app was to run on this machine is
// unavailable (ServiceReadiness), nothing on this machine is loaded in any frame.
//
// The engine lives in the web engine module (WebEngineBackend.h), loaded when the first
// web view is made or warmUpEngine() is asked; its profile is made then too, so a run
// that neither shows a page nor warms the engine up neither loads nor starts it. It keeps nothing on disk (no cookies, no cache).
// When the module cannot be loaded, the view stays an empty page and every load fails.
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace rwa {

class WebEnginePage;

class WebView : public QWidget {
    Q_OBJECT
public:
    // How long after the member's press (or key) on the view a link may still go to the
    // desktop.
    static constexpr qint64 kGestureMs = 1500;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Loads an address; "tel:" goes to the external URL kit instead, and "file:" is refused
    // (see above).
    void loadUrl(const QUrl& url);
    // Shows an HTML text; relative addresses in it resolve against `baseUrl`. What the
    // page loads comes from the service's origins and the base address's only.
    void loadHtml(const QString& html, const QUrl& baseUrl = QUrl());
    void stopLoading();
    void reload();
    bool isLoading() const { return m_loading; }

    // The origins (scheme, host and port) the main frame may move to besides its own
    // content: the service's. None by default.
    void setServiceOrigins(const QList<QUrl>& origins);
    QList<QUrl> serviceOrigins() const { return m_serviceOrigins; }

    // On by default; applies to the loads that follow.
    void setJavaScriptEnabled(bool enabled);
    bool javaScriptEnabled() const;

    bool canGoBack() const;
    void goBack();
    bool canGoForward() const;
    void goForward();

    QString title() const;
    QUrl url() const;

    // The last failure of a load (empty before any): its text and the engine's code.
    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }

    // A picture of the rendered page as it is on screen now (the view must be shown).
    QImage grabPage() const;

    // Whether the engine's profile has been made (start-up does not make it).
    static bool isEngineStarted();
    // Starts the engine ahead of the first web view, so that view does not wait for it,
    // without holding the main thread longer than the engine makes it: the module and
    // the engine's libraries load on a worker (with the files the engine reads as it
    // starts asked for ahead); then the pieces the engine runs only on the main thread
    // (its GL context, its profile, a blank page and that page's load) run there, each
    // in a turn of the loop of its own, through the scheduler. `done` runs on the main
    // thread once the last piece has run or the module could not load. A call while a
    // warm-up runs waits for that one; pieces already done (by a web view) are skipped.
    static void warmUpEngine(std::function<void()> done = {});
    // Told of each piece of a warm-up as it ends: its name ("module" for the libraries'
    // load, "entry" for the module's entry, then the engine's pieces), whether it ran on
    // the main thread and how long it took. The log category "rwa.webengine" (info)
    // prints the same.
    using WarmUpObserver = std::function<void(const QString& piece, bool onMainThread, qint64 ns)>;
    static void setWarmUpObserver(WarmUpObserver observer);
    // Told of a web address the member followed out of a page that the desktop did not
    // take (no browser): the app says so and offers the address. Set by the app.
    using UndeliveredLink = std::function<void(const QUrl& url)>;
    static void setUndeliveredLinkHandler(UndeliveredLink handler);
    static const UndeliveredLink& undeliveredLinkHandler();
    // Whether this view has the engine (false when its module could not be loaded, and
    // while the view waits for the engine's start).
    bool hasEngine() const { return m_page != nullptr; }

    // How a web view made before the engine has started gets it. By default the view
    // starts it itself, at once: the main thread waits in the engine's profile, which
    // the engine makes there in one call. With `on` (the app's choice) the view shows
    // its loading state instead (a load asked meanwhile is told started and isLoading()
    // holds), the engine starts through warmUpEngine once the member has been idle for
    // kPageIdleMs (MemberIdle: no input, no animation), and then the view makes its page
    // and runs the settings and the last load asked of it meanwhile.
    static void setEngineStartsWhenIdle(bool on);
    static constexpr qint64 kPageIdleMs = 150;
    // Starts the engine (warmUpEngine) now, with each of its main-thread pieces (the
    // module's entry included) held until `allowed` (when given) says yes and the member
    // has been idle for `quietMs`: the app's start of the engine while the member reads.
    // A page that waits for the engine meanwhile shortens the hold to kPageIdleMs and
    // lifts `allowed`. Nothing is done when the engine has started.
    static void warmUpEngineWhenIdle(qint64 quietMs, std::function<bool()> allowed = {});
    // Whether this view waits for the engine's start (see setEngineStartsWhenIdle).
    bool waitsForEngine() const { return m_waiting; }

signals:
    void loadStarted();
    void loadFinished();
    void loadFailed(const QString& error);
    void titleChanged(const QString& title);
    // A navigation that was stopped (it went to neither the page's content nor the
    // service), or handed to the external URL kit instead of being loaded.
    void navigationRefused(const QUrl& url);
    void navigationHandedOn(const QUrl& url);

private:
    void failLoad(int code, const QString& error, bool stopped);
    // Makes the page on the engine (loading its module here when no warm-up did), or
    // an empty white page without it.
    void attachEngine();
    // A waiting view gets its page and runs what was asked of it meanwhile.
    void engineReady();
    enum class Pending { None, Url, Html };
    void waitToLoad(Pending what);

public:
    // The waiting views get their pages (the warm-up calls it once the engine has
    // started, or has ended without it).
    static void attachWaitingViews();

private:
    friend struct WebViewProbe; // the tests' view of the navigation rules
    bool acceptNavigation(const QUrl& url, int kind, bool isMainFrame);
    bool acceptRequest(const QUrl& url, bool isMainFrame);
    bool isServiceOrigin(const QUrl& url) const;
    bool isOwn(const QUrl& url) const;
    static bool sameOrigin(const QUrl& a, const QUrl& b);
    void refuse(const QUrl& url);
    void handOn(const QUrl& url);
    // A link to hand on: only on a press of the member's not yet used by another, whose
    // click the page reports as activating that link (memberFollowed).
    void followLink(const QUrl& url);
    void memberFollowed(const QUrl& url);
    bool isFresh(qint64 at) const;
    static bool sameLink(const QUrl& a, const QUrl& b);
    // The member pressed a button or a key on the view.
    void memberPressed();
    void watchInput(QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QUrl> m_serviceOrigins;
    QUrl m_ownUrl;         // the address of what the app loaded last
    QUrl m_ownBase;        // the base address of the HTML text loaded last
    bool m_fenced = false; // an HTML text is shown: its requests stay on the service

    std::unique_ptr<WebEnginePage> m_page;
    QWidget* m_view = nullptr;
    QString m_engineError; // why the engine could not be loaded
    bool m_loading = false;
    // While the view waits for the engine: the last load asked and the script setting.
    bool m_waiting = false;
    bool m_startTold = false; // loadStarted was told for the waiting load
    Pending m_pending = Pending::None;
    QUrl m_pendingUrl;
    QString m_pendingHtml;
    int m_pendingScripts = -1; // -1: not set; else 0 or 1
    QString m_lastError;
    int m_lastErrorCode = 0;
    bool m_gesture = false;   // a press or key of the member's on the view that no link used yet,
    qint64 m_gestureAtMs = 0; // made then (scheduler time)
    QUrl m_followed;          // the link the page reported the member activating,
    qint64 m_followedAtMs = 0;
    QUrl m_waitingLink; // a link the engine asked for before that report came
    qint64 m_waitingLinkAtMs = 0;
};

} // namespace rwa
