// The web engine module: pages on Qt WebEngine behind WebEngine/WebEnginePage
// (platform/views/WebEngineBackend.h). Loaded by WebView the first time a web view is
// made, so a run that never shows a page never loads the engine's libraries.
#include "platform/views/WebEngineBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <atomic>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

// Qt WebEngine's own set-up of the shared GL context its pages draw through (exported
// by its core library): it makes the context and sets Qt::AA_ShareOpenGLContexts. The
// app does not ask for shared contexts before its application exists, which on X would
// load the GL stack at every start; the engine gets its context here, when it starts.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}
// What that set-up does with the context, exported by Qt's GUI library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

using rwa::WebEngineEvents;

// How the engine's pages reach the window. The engine renders them in software (no GPU
// process); its view then shows each picture through Qt Quick, by default on GL, and a
// window that ever held such a view composes every later frame through GL. On X with a
// software GL (llvmpipe) that costs the first page's show 0.2-0.5 s and every frame of
// the app after it 16-20 ms of processor time (a plain frame: about 1 ms). Qt Quick's
// software renderer draws the page's picture as a widget paints, so the window keeps
// its plain frames, and no GL context is made for the engine: on X the app loads no GL
// stack at all (Mesa and LLVM, 60-90 MB). RWA_WEBENGINE_SCENE=gl brings the GL path
// back (for comparison).
bool softwareScene()
{
    static const bool software = rwa::webPagesDrawnInSoftware();
    return software;
}

// Schemes the engine loads itself; every other address belongs outside the page.
bool isLoadedByEngine(const QUrl& url)
{
    static const QStringList schemes = {QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("data"),
                                        QStringLiteral("about"), QStringLiteral("blob"),  QStringLiteral("file")};
    return schemes.contains(url.scheme().toLower());
}

// Addresses that are not the engine's (phone calls, other apps) are handed back to the
// web view, which passes them to the external URL kit; the engine never opens them.
rwa::NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
        return rwa::NavigationKind::Requested;
    case QWebEnginePage::NavigationTypeLinkClicked:
        return rwa::NavigationKind::Link;
    case QWebEnginePage::NavigationTypeRedirect:
        return rwa::NavigationKind::Redirect;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return rwa::NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload:
        return rwa::NavigationKind::History;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return rwa::NavigationKind::Other;
}

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent, const WebEngineEvents& events)
        : QWebEnginePage(profile, parent), m_external(events.externalUrl), m_accept(events.acceptNavigation),
          m_followed(events.memberFollowedLink),
          m_mark(QStringLiteral("rwa-followed-%1:").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')))
    {
        // A new window asked for by the member (a link with a target, window.open on a
        // click) is a link followed in this page's main frame: the web view's rules
        // decide where it goes. One the member did not ask for opens nothing.
        QObject::connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (!request.isUserInitiated()) return;
            if (acceptNavigationRequest(request.requestedUrl(), NavigationTypeLinkClicked, true)) load(request.requestedUrl());
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (m_accept) return m_accept(url, kindOf(type), isMainFrame);
        if (!isLoadedByEngine(url)) {
            // The engine asks only for the member's own clicks (see the scheme policy
            // set on each page), so a page's script starts no call by itself.
            if (m_external) m_external(url);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    // A page's script raises no dialog of the desktop's over the app (an alert, a
    // question, a prompt: outside the window, one after another, holding the member up),
    // nor the desktop's file chooser: a confirmation reads as declined, a prompt as
    // cancelled, a file choice as none.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    // The link watch (linkWatchScript, in the app's own world, which the page's scripts
    // cannot reach) names each link the member activates with this page's mark.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (m_followed && message.startsWith(m_mark)) m_followed(QUrl(message.mid(m_mark.size())));
    }

public:
    // Reports, in the app's world, each link the member's own click or key activates (a
    // script's click is not trusted): a page's script cannot reach this world to forge one.
    QString linkWatchScript() const
    {
        return QStringLiteral("(function(){var m='%1';document.addEventListener('click',function(e){"
                              "if(!e.isTrusted)return;var t=e.target;var a=t&&t.closest?t.closest('a[href],area[href]'):null;"
                              "if(a)console.log(m+a.href);},true);})();")
            .arg(m_mark);
    }

protected:
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    std::function<void(const QUrl&)> m_external;
    std::function<bool(const QUrl&, rwa::NavigationKind, bool)> m_accept;
    std::function<void(const QUrl&)> m_followed;
    QString m_mark;
};

// Every request of a page is put to the web view's fence first (on the main thread).
class RequestFence : public QWebEngineUrlRequestInterceptor {
public:
    RequestFence(std::function<bool(const QUrl&, bool)> accept, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_accept(std::move(accept))
    {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (m_accept && !m_accept(info.requestUrl(), mainFrame)) info.block(true);
    }

private:
    std::function<bool(const QUrl&, bool)> m_accept;
};

// How every page of the app reads on this window, whatever its source: the service's
// pages are written for a phone.
// - A picture that does not load leaves no broken-picture frame: it keeps the place the
//   page gives it (a height of its own, from its attributes or its style), unseen, or
//   else takes none.
// - Scrolling has no bars (the page's settings hide them); besides the wheel, a drag
//   with the mouse scrolls what lies under it, as a finger does, and a drag is no click.
// It runs in the app's own world of each frame, before the page's content, also where
// the page's own scripts are off; it adds listeners and styles, nothing of the page runs.
const char* const kPageLookScript = R"JS((function () {
  'use strict';
  var doc = document;
  doc.addEventListener('error', function (event) {
    var picture = event.target;
    if (!picture || picture.tagName !== 'IMG') return;
    var placed = picture.hasAttribute('height') || (picture.style && picture.style.height !== '');
    if (placed) picture.style.setProperty('visibility', 'hidden', 'important');
    else picture.style.setProperty('display', 'none', 'important');
  }, true);

  function typing(node) {
    for (; node && node.nodeType === 1; node = node.parentElement) {
      var tag = node.tagName;
      if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || node.isContentEditable) return true;
    }
    return false;
  }
  function scrollerOf(node) {
    for (; node && node.nodeType === 1 && node !== doc.body && node !== doc.documentElement; node = node.parentElement) {
      var style = getComputedStyle(node);
      var scrollsY = /(auto|scroll)/.test(style.overflowY) && node.scrollHeight > node.clientHeight;
      var scrollsX = /(auto|scroll)/.test(style.overflowX) && node.scrollWidth > node.clientWidth;
      if (scrollsY || scrollsX) return node;
    }
    return doc.scrollingElement || doc.documentElement;
  }
  var drag = null;
  var kSlop = 5;
  // The click that ends a drag comes right after its mouseup: it is swallowed, up to
  // the next press (timers may not run where the page's scripts are off).
  var swallow = function (event) {
    event.preventDefault();
    event.stopPropagation();
  };
  doc.addEventListener('mousedown', function (event) {
    window.removeEventListener('click', swallow, true);
    drag = null;
    if (event.button !== 0 || typing(event.target)) return;
    drag = {x: event.clientX, y: event.clientY, moved: false, scroller: scrollerOf(event.target)};
  }, true);
  doc.addEventListener('mousemove', function (event) {
    if (!drag) return;
    if (!(event.buttons & 1)) { drag = null; return; }
    var dx = event.clientX - drag.x, dy = event.clientY - drag.y;
    if (!drag.moved && Math.abs(dx) < kSlop && Math.abs(dy) < kSlop) return;
    drag.moved = true;
    drag.scroller.scrollLeft -= dx;
    drag.scroller.scrollTop -= dy;
    drag.x = event.clientX;
    drag.y = event.clientY;
    event.preventDefault();
    var selection = window.getSelection();
    if (selection) selection.removeAllRanges();
  }, true);
  doc.addEventListener('mouseup', function () {
    if (!drag) return;
    var moved = drag.moved;
    drag = null;
    if (!moved) return;
    window.addEventListener('click', swallow, true);
  }, true);
  doc.addEventListener('dragstart', function (event) {
    if (!typing(event.target)) event.preventDefault();
  }, true);
})();)JS";

class EnginePage : public rwa::WebEnginePage {
public:
    EnginePage(QWebEngineProfile* profile, QWidget* parent, WebEngineEvents events) : m_events(std::move(events))
    {
        m_view = new QWebEngineView(parent);
        // No engine menu (back, reload, save page or link, open in a new window): the
        // pages are the app's screens, and nothing is saved from them.
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_page = new Page(profile, m_view, m_events);
        // Addresses of other schemes reach acceptNavigationRequest only when the member clicked them.
        m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        // A page of local content (an HTML text, a file) reads no file of the machine.
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // No scroll bars: the pages scroll by wheel and drag (kPageLookScript).
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        QWebEngineScript look;
        look.setName(QStringLiteral("rwa-page-look"));
        look.setWorldId(QWebEngineScript::ApplicationWorld);
        look.setInjectionPoint(QWebEngineScript::DocumentCreation);
        look.setRunsOnSubFrames(true);
        look.setSourceCode(QString::fromUtf8(kPageLookScript));
        m_page->scripts().insert(look);
        QWebEngineScript links;
        links.setName(QStringLiteral("rwa-link-watch"));
        links.setWorldId(QWebEngineScript::ApplicationWorld);
        links.setInjectionPoint(QWebEngineScript::DocumentCreation);
        links.setRunsOnSubFrames(true);
        links.setSourceCode(m_page->linkWatchScript());
        m_page->scripts().insert(links);
        if (m_events.acceptRequest) m_page->setUrlRequestInterceptor(new RequestFence(m_events.acceptRequest, m_page));
        m_view->setPage(m_page);
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view,
                         [this](const QWebEngineLoadingInfo& info) { onLoadingChanged(info); });
        QObject::connect(m_page, &QWebEnginePage::titleChanged, m_view, [this](const QString& title) {
            if (m_events.titleChanged) m_events.titleChanged(title);
        });
    }

    ~EnginePage() override
    {
        // The page goes before the view that shows it; the view goes with its parent
        // unless it is gone already.
        if (m_view) {
            m_view->setPage(nullptr);
            delete m_page;
            delete m_view.data();
        }
    }

    QWidget* widget() override { return m_view; }
    void load(const QUrl& url) override { m_page->load(url); }
    void setHtml(const QString& html, const QUrl& baseUrl) override { m_page->setHtml(html, baseUrl); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void setJavaScriptEnabled(bool enabled) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
    }
    bool javaScriptEnabled() const override { return m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    void goBack() override { m_page->triggerAction(QWebEnginePage::Back); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    void goForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
    QString title() const override { return m_page->title(); }
    QUrl url() const override { return m_page->url(); }
    QImage grab() const override { return m_view->grab().toImage(); }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            if (m_events.loadStarted) m_events.loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (m_events.loadSucceeded) m_events.loadSucceeded();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (m_events.loadFailed)
                m_events.loadFailed(info.errorCode(), info.errorString(),
                                    info.status() == QWebEngineLoadingInfo::LoadStoppedStatus);
            break;
        }
    }

    WebEngineEvents m_events;
    QPointer<QWebEngineView> m_view;
    Page* m_page = nullptr;
};

// The engine's shared GL context, made on a worker ahead of its GL piece (see
// rwa_webengine_prefetch), and handed to the main thread with it.
std::atomic<QOpenGLContext*> g_preparedContext{nullptr};
QOpenGLContext* g_sharedContext = nullptr;

void deleteSharedContext()
{
    delete g_sharedContext;
    g_sharedContext = nullptr;
}

class Engine : public rwa::WebEngine {
public:
    Engine()
    {
        // Before the first view (and its Qt Quick window) is made.
        if (softwareScene()) QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    }

    rwa::WebEnginePage* createPage(QWidget* parent, WebEngineEvents events) override
    {
        m_pageMade = true;
        return new EnginePage(profile(), parent, std::move(events));
    }

    bool isStarted() const override { return !m_profile.isNull(); }

    const char* warmUpNext() override
    {
        while (m_next != Piece::Done) {
            const Piece piece = m_next;
            m_next = Piece(int(m_next) + 1);
            switch (piece) {
            case Piece::GlContext:
                if (needsGlContext()) {
                    makeGlContext();
                    return "gl context";
                }
                break;
            case Piece::Profile:
                if (!m_profile) {
                    profile();
                    return "profile";
                }
                break;
            case Piece::Page:
                // A page of the app's own brings the renderer up as well.
                if (!m_pageMade) {
                    m_warmPage = new QWebEnginePage(profile(), profile());
                    return "page";
                }
                break;
            case Piece::Load:
                if (QWebEnginePage* page = m_warmPage) {
                    QObject::connect(page, &QWebEnginePage::loadFinished, page, [page] { page->deleteLater(); });
                    page->load(QUrl(QStringLiteral("about:blank")));
                    return "blank load";
                }
                break;
            case Piece::Done:
                break;
            }
        }
        return nullptr;
    }

private:
    enum class Piece { GlContext, Profile, Page, Load, Done };

    bool needsGlContext() const
    {
        return !softwareScene() && !m_glContextMade && !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
    }
    void makeGlContext()
    {
        m_glContextMade = true;
        // What the engine's own set-up does, with a context made ahead on a worker.
        QOpenGLContext* prepared = g_preparedContext.exchange(nullptr);
        if (prepared && !qt_gl_global_share_context()) {
            g_sharedContext = prepared;
            qAddPostRoutine(deleteSharedContext);
            qt_gl_set_global_share_context(prepared);
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
            return;
        }
        delete prepared;
        QtWebEngineCore::initialize();
    }

    // Drawing in software, the engine needs no GL context, but its start-up report (the
    // "qt.webenginecontext" info lines, on unless a logging rule turns them off) reads the
    // shared context's format without asking whether there is one. A context object that
    // is never created stands in: it has a format and loads nothing.
    static void standInForGlContext()
    {
        if (qt_gl_global_share_context()) return;
        g_sharedContext = new QOpenGLContext();
        qAddPostRoutine(deleteSharedContext);
        qt_gl_set_global_share_context(g_sharedContext);
    }

    QWebEngineProfile* profile()
    {
        if (!m_profile) {
            if (needsGlContext()) makeGlContext();
            else if (softwareScene()) standInForGlContext();
            // Off the record: pages keep no cookies, cache or storage on disk. Owned by
            // the application, so it outlives every page.
            m_profile = new QWebEngineProfile(QCoreApplication::instance());
            m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        }
        return m_profile;
    }

    Piece m_next = Piece::GlContext;
    bool m_glContextMade = false;
    bool m_pageMade = false;
    QPointer<QWebEngineProfile> m_profile;
    QPointer<QWebEnginePage> m_warmPage;
};

// Asks the kernel to read `path` ahead, without waiting for it.
void readAhead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

} // namespace

extern "C" Q_DECL_EXPORT rwa::WebEngine* rwa_webengine_instance()
{
    static Engine* engine = new Engine();
    return engine;
}

// Run on a worker before the engine starts (see WebEngineBackend.h). The engine reads
// its resource packs and starts its helper program as it starts: their pages are asked
// for ahead, so that start finds them in memory.
extern "C" Q_DECL_EXPORT void rwa_webengine_prefetch()
{
    QString resources = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    if (resources.isEmpty()) resources = QLibraryInfo::path(QLibraryInfo::DataPath) + QLatin1String("/resources");
    for (const QString& pack : QDir(resources).entryList({QStringLiteral("*.pak")}, QDir::Files))
        readAhead(QDir(resources).filePath(pack));
    QString locales = qEnvironmentVariable("QTWEBENGINE_LOCALES_PATH");
    if (locales.isEmpty()) locales = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QLatin1String("/qtwebengine_locales");
    readAhead(QDir(locales).filePath(QStringLiteral("en-US.pak")));
    readAhead(QDir(locales).filePath(QLocale().bcp47Name() + QLatin1String(".pak")));
    QString helper = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (helper.isEmpty())
        helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1String("/QtWebEngineProcess");
    readAhead(helper);

    // On X, drawing pages through GL, the engine's GL context (made on the main thread,
    // see warmUpNext) loads the GL stack: Qt's GLX integration, GLX, Mesa's driver and
    // LLVM. Loaded here first (and kept), that context finds them loaded. Mesa's drivers
    // are one file under many names.
    if (softwareScene() || QGuiApplication::platformName() != QLatin1String("xcb")
        || QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return;
    const QString glx =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/xcbglintegrations/libqxcb-glx-integration.so");
    ::dlopen(QFile::encodeName(glx).constData(), RTLD_NOW | RTLD_LOCAL);
    ::dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (void* mesa = ::dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL)) {
        Dl_info info{};
        if (::dladdr(::dlsym(mesa, "__glx_Main"), &info) && info.dli_fname) {
            const QString drivers = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1String("/dri");
            ::dlopen(QFile::encodeName(drivers + QLatin1String("/swrast_dri.so")).constData(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    // The context itself (the driver's set-up): X's GL contexts may be made on any
    // thread; it then belongs to the main thread, which shares it (see makeGlContext).
    if (!qt_gl_global_share_context() && !g_preparedContext.load()) {
        auto* context = new QOpenGLContext();
        context->setFormat(QSurfaceFormat::defaultFormat());
        if (context->create()) {
            context->moveToThread(QCoreApplication::instance()->thread());
            QOpenGLContext* none = nullptr;
            if (g_preparedContext.compare_exchange_strong(none, context)) return;
        }
        delete context;
    }
}
