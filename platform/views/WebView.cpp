#include "platform/views/WebView.h"

#include "platform/core/HeapPages.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SystemThreads.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/kits/ExternalUrlKit.h"
#include "platform/views/MemberIdle.h"
#include "platform/views/WebEngineBackend.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPalette>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace rwa {

namespace {

// How much nicer than the app the engine's helper processes run: a tenth of a busy
// processor's share beside the main thread, all of an idle one.
constexpr int kEngineHelperNicenessSteps = 10;

bool isHandedOff(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0;
}
bool isFile(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}
bool isWeb(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
// Schemes the engine shows itself; any other belongs to another program.
bool isShownByEngine(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return isWeb(url) || scheme == QLatin1String("data") || scheme == QLatin1String("about") || scheme == QLatin1String("blob");
}
// What a frame makes itself: a blank document, or one written out in its address.
bool isMadeByPage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("about") || scheme == QLatin1String("data");
}
int portOf(const QUrl& url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

WebEngine*& loadedEngine()
{
    static WebEngine* loaded = nullptr;
    return loaded;
}

// The engine, once its module has loaded (looked up again while it has not).
WebEngine* engine(QString* error)
{
    WebEngine*& loaded = loadedEngine();
    if (!loaded) {
        const auto entry =
            reinterpret_cast<WebEngineEntry>(ModuleLoader::resolve(QLatin1String(kWebEngineModule), kWebEngineEntry, error));
        if (entry) loaded = entry();
    }
    return loaded;
}

} // namespace

bool WebView::isEngineStarted()
{
    // Asking must not load the module: only a loaded engine can have started.
    WebEngine* e = loadedEngine();
    return e && e->isStarted();
}

namespace {

Q_LOGGING_CATEGORY(lcWarmUp, "rwa.webengine", QtWarningMsg)

struct WarmUp {
    bool running = false;
    std::vector<std::function<void()>> done;
    WebView::WarmUpObserver observer;
    // Views made before the engine started, waiting for it (see setEngineStartsWhenIdle).
    bool startsWhenIdle = false;
    std::vector<QPointer<WebView>> waiting;
    MemberIdle::WaitId pageWait = 0;
    // The main thread's pieces of this warm-up wait for the member's quiet (0: they do
    // not) and for this rule (unless a page waits for the engine).
    qint64 pieceQuietMs = 0;
    std::function<bool()> pieceAllowed;
    MemberIdle::WaitId hold = 0;
    bool entryLooked = false; // this warm-up has looked up the module's entry
};

WarmUp& warmUpState()
{
    static auto* state = new WarmUp();
    return *state;
}

void tellPiece(const QString& piece, bool onMainThread, qint64 ns)
{
    // The helper processes the piece may have started (the zygote, the renderer, the
    // GPU process) give way to the window's main thread on a busy processor; looked
    // for on a worker.
    Scheduler::shared().global([] { systemthreads::lowerChildProcesses(kEngineHelperNicenessSteps); });
    // The heap has grown with the engine: the new part in huge pages too. A process
    // launch forked this one: the pages the main thread writes next are made writable
    // on a worker rather than at its writes.
    heappages::readyOnAWorker();
    qCInfo(lcWarmUp, "web engine warm-up: %s %.1f ms on the %s", qPrintable(piece), double(ns) / 1e6,
           onMainThread ? "main thread" : "worker");
    if (const WebView::WarmUpObserver& observer = warmUpState().observer) observer(piece, onMainThread, ns);
}

bool hasWaitingViews()
{
    for (const QPointer<WebView>& view : warmUpState().waiting)
        if (view) return true;
    return false;
}

void finishWarmUp()
{
    WarmUp& state = warmUpState();
    state.running = false;
    state.pieceQuietMs = 0;
    state.pieceAllowed = nullptr;
    // Without the module: the waiting views show the empty page and fail their loads.
    if (hasWaitingViews()) WebView::attachWaitingViews();
    const std::vector<std::function<void()>> done = std::move(state.done);
    state.done.clear();
    for (const auto& callback : done) callback();
}

void runNextPiece();

// Whether the next main-thread piece waits for the member (see WarmUp::pieceQuietMs);
// when it does, it runs once the member is idle. A page waiting for the engine shortens
// the wait to its own and lifts the rule.
bool holdForTheMember()
{
    WarmUp& state = warmUpState();
    const bool pageWaits = hasWaitingViews();
    const qint64 quiet = pageWaits ? std::min(state.pieceQuietMs, WebView::kPageIdleMs) : state.pieceQuietMs;
    if (quiet <= 0) return false;
    std::function<bool()> allowed = pageWaits ? std::function<bool()>() : state.pieceAllowed;
    if (MemberIdle::isIdle(quiet) && (!allowed || allowed())) return false;
    state.hold = MemberIdle::whenIdle(quiet, runNextPiece, std::move(allowed));
    return true;
}

// The engine's pieces that belong to the main thread, one per turn of its loop, so
// that what the window has to do (paints, input, replies) gets its turns in between:
// first the module's entry (the worker has loaded the module), then the engine's own.
void runNextPiece()
{
    if (holdForTheMember()) return;
    WebEngine* e = loadedEngine();
    QElapsedTimer clock;
    clock.start();
    if (!std::exchange(warmUpState().entryLooked, true)) {
        QString error;
        e = engine(&error);
        tellPiece(QStringLiteral("entry"), true, clock.nsecsElapsed());
        if (!e) {
            finishWarmUp();
            return;
        }
        Scheduler::shared().async(runNextPiece);
        return;
    }
    // Views waiting for the engine get their pages as soon as it has started, in a
    // turn of their own (their pages bring the renderer up in place of a blank one).
    if (e && e->isStarted() && hasWaitingViews()) {
        WebView::attachWaitingViews();
        tellPiece(QStringLiteral("waiting views"), true, clock.nsecsElapsed());
        Scheduler::shared().async(runNextPiece);
        return;
    }
    const char* piece = e ? e->warmUpNext() : nullptr;
    if (!piece) {
        finishWarmUp();
        return;
    }
    tellPiece(QLatin1String(piece), true, clock.nsecsElapsed());
    Scheduler::shared().async(runNextPiece);
}

WebView::UndeliveredLink& undeliveredLink()
{
    static WebView::UndeliveredLink handler;
    return handler;
}

} // namespace

void WebView::setUndeliveredLinkHandler(UndeliveredLink handler)
{
    undeliveredLink() = std::move(handler);
}

const WebView::UndeliveredLink& WebView::undeliveredLinkHandler()
{
    return undeliveredLink();
}

void WebView::setWarmUpObserver(WarmUpObserver observer)
{
    warmUpState().observer = std::move(observer);
}

void WebView::warmUpEngine(std::function<void()> done)
{
    WarmUp& state = warmUpState();
    if (done) state.done.push_back(std::move(done));
    if (state.running) return;
    state.running = true;
    state.entryLooked = false;
    // The module, the engine's libraries (their relocations and static set-up) and the
    // files the engine reads as it starts are loaded on a worker: the main thread later
    // finds the module loaded and only looks up its entry.
    struct Load {
        bool loaded = false;
        bool onMainThread = false;
        qint64 ns = 0;
    };
    auto load = std::make_shared<Load>();
    Scheduler::shared().global(
        [load] {
            QElapsedTimer clock;
            clock.start();
            QString error;
            if (auto prefetch = reinterpret_cast<WebEnginePrefetch>(
                    ModuleLoader::resolve(QLatin1String(kWebEngineModule), kWebEnginePrefetch, &error))) {
                prefetch();
                load->loaded = true;
            }
            load->ns = clock.nsecsElapsed();
            const QCoreApplication* app = QCoreApplication::instance();
            load->onMainThread = app && QThread::currentThread() == app->thread();
        },
        [load] {
            tellPiece(QStringLiteral("module"), load->onMainThread, load->ns);
            if (!load->loaded) {
                // No module: nothing to start (a web view made later looks for it again).
                finishWarmUp();
                return;
            }
            Scheduler::shared().async(runNextPiece);
        });
}

void WebView::setEngineStartsWhenIdle(bool on)
{
    warmUpState().startsWhenIdle = on;
}

void WebView::warmUpEngineWhenIdle(qint64 quietMs, std::function<bool()> allowed)
{
    if (isEngineStarted()) return;
    WarmUp& state = warmUpState();
    state.pieceQuietMs = quietMs;
    state.pieceAllowed = std::move(allowed);
    warmUpEngine();
}

void WebView::attachWaitingViews()
{
    const std::vector<QPointer<WebView>> waiting = std::move(warmUpState().waiting);
    warmUpState().waiting.clear();
    for (const QPointer<WebView>& view : waiting)
        if (view) view->engineReady();
}

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WarmUp& state = warmUpState();
    if (!state.startsWhenIdle || isEngineStarted()) {
        attachEngine();
        return;
    }
    // The loading state until the engine has started: the white page.
    m_waiting = true;
    m_view = new QWidget(this);
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(palette);
    layout->addWidget(m_view);
    state.waiting.emplace_back(this);
    // A warm-up under way hands the engine over when it has it (a piece held for the
    // member's quiet is looked at again with the page's); else one starts as soon as the
    // member has let the screen settle.
    if (state.running) {
        if (MemberIdle::isWaiting(state.hold)) {
            MemberIdle::cancel(state.hold);
            Scheduler::shared().async(runNextPiece);
        }
    } else if (!MemberIdle::isWaiting(state.pageWait)) {
        state.pageWait = MemberIdle::whenIdle(kPageIdleMs, [] {
            if (hasWaitingViews() && !isEngineStarted()) warmUpEngineWhenIdle(kPageIdleMs);
        });
    }
}

void WebView::engineReady()
{
    if (!m_waiting) return;
    m_waiting = false;
    QWidget* placeholder = m_view;
    m_view = nullptr;
    attachEngine();
    if (m_view != placeholder) delete placeholder;
    if (m_pendingScripts >= 0) setJavaScriptEnabled(m_pendingScripts == 1);
    const Pending pending = std::exchange(m_pending, Pending::None);
    if (pending == Pending::Url) loadUrl(m_pendingUrl);
    else if (pending == Pending::Html) loadHtml(m_pendingHtml, m_ownBase);
    m_pendingHtml.clear();
}

void WebView::attachEngine()
{
    if (WebEngine* e = engine(&m_engineError)) {
        WebEngineEvents events;
        QPointer<WebView> self(this);
        events.loadStarted = [self] {
            if (!self) return;
            self->m_loading = true;
            // A load asked while the view waited for the engine was told started then.
            if (std::exchange(self->m_startTold, false)) return;
            emit self->loadStarted();
        };
        events.loadSucceeded = [self] {
            if (!self) return;
            self->m_loading = false;
            self->m_startTold = false;
            emit self->loadFinished();
        };
        events.loadFailed = [self](int code, const QString& error, bool stopped) {
            if (self) self->failLoad(code, error, stopped);
        };
        events.titleChanged = [self](const QString& title) {
            if (self) emit self->titleChanged(title);
        };
        events.externalUrl = [](const QUrl& url) { ExternalUrlKit::shared().open(url); };
        events.acceptNavigation = [self](const QUrl& url, NavigationKind kind, bool isMainFrame) {
            return self && self->acceptNavigation(url, int(kind), isMainFrame);
        };
        events.acceptRequest = [self](const QUrl& url, bool isMainFrame) {
            return self && self->acceptRequest(url, isMainFrame);
        };
        events.memberFollowedLink = [self](const QUrl& url) {
            if (self) self->memberFollowed(url);
        };
        m_page.reset(e->createPage(this, std::move(events)));
        m_view = m_page->widget();
        if (m_view) watchInput(m_view);
    } else {
        // No engine: an empty white page; loads fail (see failLoad).
        m_view = new QWidget(this);
        m_view->setAutoFillBackground(true);
        QPalette palette = m_view->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_view->setPalette(palette);
        if (m_engineError.isEmpty()) m_engineError = QStringLiteral("the web engine could not be loaded");
    }
    layout()->addWidget(m_view);
}

WebView::~WebView() = default;

void WebView::failLoad(int code, const QString& error, bool stopped)
{
    m_loading = false;
    m_startTold = false;
    m_lastErrorCode = code;
    m_lastError = error;
    if (m_lastError.isEmpty())
        m_lastError = stopped ? QStringLiteral("The load was stopped") : QStringLiteral("The page could not be loaded");
    emit loadFailed(m_lastError);
}

void WebView::setServiceOrigins(const QList<QUrl>& origins)
{
    m_serviceOrigins = origins;
}

bool WebView::isServiceOrigin(const QUrl& url) const
{
    if (!isWeb(url)) return false;
    for (const QUrl& origin : m_serviceOrigins)
        if (sameOrigin(origin, url)) return true;
    return false;
}

bool WebView::sameOrigin(const QUrl& a, const QUrl& b)
{
    return isWeb(a) && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool WebView::isOwn(const QUrl& url) const
{
    return !m_ownUrl.isEmpty() && url.adjusted(QUrl::RemoveFragment) == m_ownUrl.adjusted(QUrl::RemoveFragment);
}

bool WebView::acceptRequest(const QUrl& url, bool isMainFrame)
{
    if (isFile(url) || ServiceReadiness::refuses(url)) return false;
    // The main frame's document: acceptNavigation has decided.
    if (isMainFrame || !m_fenced || !isWeb(url)) return true;
    // A page built from a text (the service's): what it loads comes from the service,
    // or from its own address or base address; nothing goes anywhere else.
    return isServiceOrigin(url) || sameOrigin(m_ownUrl, url) || sameOrigin(m_ownBase, url);
}

void WebView::refuse(const QUrl& url)
{
    emit navigationRefused(url);
}

void WebView::memberPressed()
{
    m_gesture = true;
    m_gestureAtMs = Scheduler::shared().nowMs();
    m_followed.clear();
    m_waitingLink.clear();
}

// The engine's widgets within the view tell it of the member's presses and keys; the
// ones it adds later too.
void WebView::watchInput(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) watchInput(child);
}

bool WebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) watchInput(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        memberPressed();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Whether `at` (scheduler time) is within a press's time.
bool WebView::isFresh(qint64 at) const
{
    return Scheduler::shared().nowMs() - at <= kGestureMs;
}

void WebView::followLink(const QUrl& url)
{
    // A press of the member's just now, whose click the page reports as activating this
    // very link: it goes. The report may come after the engine asks: the link then
    // waits for it as long as the press counts.
    if (!m_gesture || !isFresh(m_gestureAtMs)) {
        refuse(url);
        return;
    }
    if (m_followed.isValid() && isFresh(m_followedAtMs) && sameLink(m_followed, url)) {
        m_gesture = false; // one move for one press
        m_followed.clear();
        handOn(url);
        return;
    }
    m_waitingLink = url;
    m_waitingLinkAtMs = Scheduler::shared().nowMs();
    refuse(url);
}

void WebView::memberFollowed(const QUrl& url)
{
    if (!m_gesture || !isFresh(m_gestureAtMs)) return;
    if (m_waitingLink.isValid() && isFresh(m_waitingLinkAtMs) && sameLink(m_waitingLink, url)) {
        const QUrl link = m_waitingLink;
        m_waitingLink.clear();
        m_gesture = false;
        handOn(link);
        return;
    }
    m_followed = url;
    m_followedAtMs = Scheduler::shared().nowMs();
}

bool WebView::sameLink(const QUrl& a, const QUrl& b)
{
    return a.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded)
           == b.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

void WebView::handOn(const QUrl& url)
{
    // The kit refuses what it does not hand on; a web address no program took is the
    // member's to copy.
    const bool taken = ExternalUrlKit::shared().open(url);
    emit navigationHandedOn(url);
    if (!taken && isWeb(url) && undeliveredLink()) undeliveredLink()(url);
}

bool WebView::acceptNavigation(const QUrl& url, int kindValue, bool isMainFrame)
{
    const auto kind = NavigationKind(kindValue);
    if (isFile(url)) {
        refuse(url);
        return false;
    }
    if (!isShownByEngine(url)) {
        // A phone number, another program: only a link the member followed leaves.
        if (kind == NavigationKind::Link) followLink(url);
        else refuse(url);
        return false;
    }
    // The service the app was to run here is unavailable: its former ports may be
    // another program's now, and nothing goes there, as with the API client.
    if (ServiceReadiness::refuses(url)) {
        refuse(url);
        return false;
    }
    if (!isMainFrame) {
        // A frame within the page follows the page's rule: its own document, what the
        // frame makes itself (about:blank, a data: address) or the service's pages. The
        // app loads nothing into a frame, so no frame's load counts as the app's own.
        if (isOwn(url) || isMadeByPage(url) || isServiceOrigin(url)) return true;
        if (kind == NavigationKind::Link && isWeb(url)) followLink(url);
        else refuse(url);
        return false;
    }
    if (kind == NavigationKind::Requested) {
        m_ownUrl = url; // the app's own load
        return true;
    }
    if (kind == NavigationKind::History) return true; // only pages accepted before are in it
    if (isOwn(url) || isServiceOrigin(url)) return true;
    if (kind == NavigationKind::Link && isWeb(url)) followLink(url);
    else refuse(url);
    return false;
}

void WebView::loadUrl(const QUrl& url)
{
    if (isHandedOff(url)) {
        ExternalUrlKit::shared().open(url);
        return;
    }
    if (isFile(url)) {
        refuse(url);
        failLoad(-1, QStringLiteral("The page could not be loaded: files are not shown"), false);
        return;
    }
    if (ServiceReadiness::refuses(url)) {
        refuse(url);
        failLoad(-1, QStringLiteral("The page could not be loaded: the service is unavailable"), false);
        return;
    }
    m_fenced = false;
    m_ownBase = QUrl();
    if (m_waiting) {
        waitToLoad(Pending::Url);
        m_pendingUrl = url;
        return;
    }
    if (m_page) m_page->load(url);
    else failLoad(-1, QStringLiteral("The page could not be loaded: %1").arg(m_engineError), false);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl)
{
    m_fenced = true;
    m_ownBase = baseUrl;
    if (m_waiting) {
        waitToLoad(Pending::Html);
        m_pendingHtml = html;
        return;
    }
    if (m_page) m_page->setHtml(html, baseUrl);
    else failLoad(-1, QStringLiteral("The page could not be loaded: %1").arg(m_engineError), false);
}

void WebView::waitToLoad(Pending what)
{
    m_pending = what;
    m_loading = true;
    if (m_startTold) return; // one load told started at a time, as the engine does
    m_startTold = true;
    emit loadStarted();
}

void WebView::stopLoading()
{
    if (m_waiting && m_pending != Pending::None) {
        m_pending = Pending::None;
        m_pendingHtml.clear();
        failLoad(0, QString(), true);
        return;
    }
    if (m_page) m_page->stop();
}

void WebView::reload()
{
    if (m_page) m_page->reload();
}

void WebView::setJavaScriptEnabled(bool enabled)
{
    if (m_waiting) m_pendingScripts = enabled ? 1 : 0;
    if (m_page) m_page->setJavaScriptEnabled(enabled);
}

bool WebView::javaScriptEnabled() const
{
    if (m_waiting) return m_pendingScripts != 0; // the engine's default is on
    return m_page ? m_page->javaScriptEnabled() : false;
}

bool WebView::canGoBack() const
{
    return m_page && m_page->canGoBack();
}

void WebView::goBack()
{
    if (m_page) m_page->goBack();
}

bool WebView::canGoForward() const
{
    return m_page && m_page->canGoForward();
}

void WebView::goForward()
{
    if (m_page) m_page->goForward();
}

QString WebView::title() const
{
    return m_page ? m_page->title() : QString();
}

QUrl WebView::url() const
{
    if (m_waiting) return m_pending == Pending::Url ? m_pendingUrl : QUrl();
    return m_page ? m_page->url() : QUrl();
}

QImage WebView::grabPage() const
{
    return m_page ? m_page->grab() : m_view->grab().toImage();
}

} // namespace rwa
