// The web engine module: pages on Qt WebEngine behind WebEngine/WebEnginePage
// (platform/views/WebEngineBackend.h). Loaded by WebView the first time a web view is
// made, so a run that never shows a page never loads the engine's libraries.
#include "platform/views/WebEngineBackend.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Qt WebEngine's own set-up of the shared GL context its pages draw through (exported
// by its core library): it makes the context and sets Qt::AA_ShareOpenGLContexts. The
// app does not ask for shared contexts before its application exists, which on X would
// load the GL stack at every start; the engine gets its context here, when it starts.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

using rwa::WebEngineEvents;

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
    case QWebEnginePage::NavigationTypeTyped: return rwa::NavigationKind::Requested;
    case QWebEnginePage::NavigationTypeLinkClicked: return rwa::NavigationKind::Link;
    case QWebEnginePage::NavigationTypeRedirect: return rwa::NavigationKind::Redirect;
    case QWebEnginePage::NavigationTypeFormSubmitted: return rwa::NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeReload: return rwa::NavigationKind::History;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    return rwa::NavigationKind::Other;
}

class Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent, const WebEngineEvents& events)
        : QWebEnginePage(profile, parent), m_external(events.externalUrl), m_accept(events.acceptNavigation)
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

private:
    std::function<void(const QUrl&)> m_external;
    std::function<bool(const QUrl&, rwa::NavigationKind, bool)> m_accept;
};

class EnginePage : public rwa::WebEnginePage {
public:
    EnginePage(QWebEngineProfile* profile, QWidget* parent, WebEngineEvents events) : m_events(std::move(events))
    {
        m_view = new QWebEngineView(parent);
        m_page = new Page(profile, m_view, m_events);
        // Addresses of other schemes reach acceptNavigationRequest only when the member clicked them.
        m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        // A page of local content (an HTML text, a file) reads no file of the machine.
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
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
    bool javaScriptEnabled() const override
    {
        return m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
    }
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

class Engine : public rwa::WebEngine {
public:
    rwa::WebEnginePage* createPage(QWidget* parent, WebEngineEvents events) override
    {
        return new EnginePage(profile(), parent, std::move(events));
    }

    bool isStarted() const override { return !m_profile.isNull(); }
    void warmUp() override
    {
        if (m_warmPage) return;
        QWebEnginePage* page = new QWebEnginePage(profile(), profile());
        m_warmPage = page;
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [page] { page->deleteLater(); });
        page->load(QUrl(QStringLiteral("about:blank")));
    }

private:
    QWebEngineProfile* profile()
    {
        if (!m_profile) {
            if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) QtWebEngineCore::initialize();
            // Off the record: pages keep no cookies, cache or storage on disk. Owned by
            // the application, so it outlives every page.
            m_profile = new QWebEngineProfile(QCoreApplication::instance());
            m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        }
        return m_profile;
    }

    QPointer<QWebEngineProfile> m_profile;
    QPointer<QWebEnginePage> m_warmPage;
};

} // namespace

extern "C" Q_DECL_EXPORT rwa::WebEngine* rwa_webengine_instance()
{
    static Engine* engine = new Engine();
    return engine;
}
