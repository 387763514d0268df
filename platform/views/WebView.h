#pragma once
// A web view on Qt WebEngine: loads an address or an HTML text (with or without a base
// address), reports each load's start, finish or failure, can run with JavaScript on or
// off, walks back through its history and gives the page's title.
//
// "tel:" addresses, loaded directly or followed from a page, are not loaded: they go to
// the external URL kit, which hands the number to the desktop's dialler.
//
// The web engine's profile is made when the first web view is made, so a run that never
// shows a page never starts the engine. It keeps nothing on disk (no cookies, no cache).
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

class QWebEngineView;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineLoadingInfo;

namespace rwa {

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // Loads an address; "tel:" goes to the external URL kit instead (see above).
    void loadUrl(const QUrl& url);
    // Shows an HTML text; relative addresses in it resolve against `baseUrl`.
    void loadHtml(const QString& html, const QUrl& baseUrl = QUrl());
    void stopLoading();
    void reload();
    bool isLoading() const { return m_loading; }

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

    // The engine's profile of every web view (made on first use).
    static QWebEngineProfile* profile();
    // Whether the profile has been made (start-up does not make it).
    static bool isEngineStarted();

signals:
    void loadStarted();
    void loadFinished();
    void loadFailed(const QString& error);
    void titleChanged(const QString& title);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    bool m_loading = false;
    QString m_lastError;
    int m_lastErrorCode = 0;
};

} // namespace rwa
