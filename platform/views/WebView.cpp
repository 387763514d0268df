#include "platform/views/WebView.h"

#include "platform/kits/ExternalUrlKit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace rwa {

namespace {

QPointer<QWebEngineProfile>& profileSlot()
{
    static QPointer<QWebEngineProfile> slot;
    return slot;
}

bool isHandedOff(const QUrl& url) { return url.scheme().compare(QLatin1String("tel"), Qt::CaseInsensitive) == 0; }

// Schemes the engine loads itself; every other address belongs outside the page.
bool isLoadedByEngine(const QUrl& url)
{
    static const QStringList schemes = {QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("data"),
                                        QStringLiteral("about"), QStringLiteral("blob"),  QStringLiteral("file")};
    return schemes.contains(url.scheme().toLower());
}

// Addresses that are not the engine's (phone calls, other apps) go to the external URL
// kit, which hands on only what it allows; the engine never opens them by itself.
class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isLoadedByEngine(url)) {
            // The engine asks only for the member's own clicks (see the scheme policy
            // below), so a page's script starts no call by itself.
            ExternalUrlKit::shared().open(url);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

} // namespace

QWebEngineProfile* WebView::profile()
{
    QPointer<QWebEngineProfile>& slot = profileSlot();
    if (!slot) {
        // Off the record: pages keep no cookies, cache or storage on disk. Owned by the
        // application, so it outlives every page.
        slot = new QWebEngineProfile(QCoreApplication::instance());
        slot->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        slot->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    }
    return slot;
}

bool WebView::isEngineStarted() { return !profileSlot().isNull(); }

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_page = new Page(profile(), m_view);
    // Addresses of other schemes reach acceptNavigationRequest (and so the kit) only
    // when the member clicked them.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
}

WebView::~WebView()
{
    // The page goes before the view that shows it.
    m_view->setPage(nullptr);
    delete m_page;
}

void WebView::loadUrl(const QUrl& url)
{
    if (isHandedOff(url)) {
        ExternalUrlKit::shared().open(url);
        return;
    }
    m_page->load(url);
}

void WebView::loadHtml(const QString& html, const QUrl& baseUrl) { m_page->setHtml(html, baseUrl); }

void WebView::stopLoading() { m_page->triggerAction(QWebEnginePage::Stop); }

void WebView::reload() { m_page->triggerAction(QWebEnginePage::Reload); }

void WebView::setJavaScriptEnabled(bool enabled)
{
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

bool WebView::javaScriptEnabled() const { return m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled); }

bool WebView::canGoBack() const { return m_page->history()->canGoBack(); }

void WebView::goBack() { m_page->triggerAction(QWebEnginePage::Back); }

bool WebView::canGoForward() const { return m_page->history()->canGoForward(); }

void WebView::goForward() { m_page->triggerAction(QWebEnginePage::Forward); }

QString WebView::title() const { return m_page->title(); }

QUrl WebView::url() const { return m_page->url(); }

QImage WebView::grabPage() const { return m_view->grab().toImage(); }

void WebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        emit loadStarted();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loading = false;
        emit loadFinished();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        m_loading = false;
        m_lastErrorCode = info.errorCode();
        m_lastError = info.errorString();
        if (m_lastError.isEmpty())
            m_lastError = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ? QStringLiteral("The load was stopped")
                                                                                   : QStringLiteral("The page could not be loaded");
        emit loadFailed(m_lastError);
        break;
    }
    }
}

} // namespace rwa
