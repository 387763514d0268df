#pragma once
// The one client of the service's JSON API.
//
// Every screen sends its requests through CKHttpCommunicate::createRequest() and
// gets the parsed reply, or the error, back in a callback on the main thread. The
// client owns the current base URL, the session headers and the persistence of the
// session cookie "ECM_ID"; it lays a loading overlay over the caller's view while a
// request runs, and reacts by itself to a reply header "SecurityStatus" that is not
// true (the member is signed out), to a time-out or other transport failure (an
// error HUD) and to a host it cannot reach (it switches to the backup host for
// 600 s and sends the request there once more).
//
// A request has exactly one outcome: its success callback or its failure callback runs
// once, never both, whatever ends it (a reply, a reply it cannot read, a time-out, a late
// reply after the time-out, an abort, the session ending or the caller's view going
// meanwhile). A request that goes on at the backup host ends there.
//
// Transport: QNetworkAccessManager with TLS certificates always verified. Delays
// (the 15 s time-out, the 600 s return to the primary host) run on rwa::Scheduler.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/api/CKHttpCommunicateBodyThread.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/NetworkError.h"
#include "platform/core/Scheduler.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QWidget;

namespace rwa {

// The client's cookie storage: a cookie jar that can also list and drop what it holds.
class CKCookieStorage : public QNetworkCookieJar {
    Q_OBJECT
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> allStoredCookies() const { return allCookies(); }
    int deleteCookiesNamed(const QByteArray& name); // returns how many were dropped
    void removeAll() { setAllCookies({}); }
};

// Headers every request carries, and the time-out (idle time without progress).
class CKRequestSerializer {
public:
    // A null value removes the header. Field names keep the case they were set with.
    void setValueForHTTPHeaderField(const QString& value, const QString& field);
    QString valueForHTTPHeaderField(const QString& field) const; // null when not set
    QList<QPair<QString, QString>> HTTPRequestHeaders() const { return m_headers; }
    qint64 timeoutIntervalMs = 15000;

private:
    QList<QPair<QString, QString>> m_headers;
};

// What the client accepts as a reply: status codes 200 to 299 and these content types.
class CKResponseSerializer {
public:
    QSet<QString> acceptableContentTypes{QStringLiteral("application/json"), QStringLiteral("text/json"),
                                         QStringLiteral("text/html"), QStringLiteral("text/plain")};
    bool acceptsStatus(int status) const { return status >= 200 && status <= 299; }
    // The media type of a Content-Type header value, lower case, without parameters.
    static QString mimeTypeOf(const QByteArray& contentTypeHeader);
    // An empty body may come without a content type; anything else needs an accepted one.
    bool acceptsContentType(const QString& mimeType, qint64 bodyLength) const;
};

// The session manager: the network access manager with its cookie storage and serialisers.
class CKSessionManager : public QObject {
    Q_OBJECT
public:
    explicit CKSessionManager(QObject* parent = nullptr);
    // Made on first use.
    QNetworkAccessManager* network();
    // Stops the network manager and its thread, with the replies in flight; the cookie
    // jar stays. The next request makes a new manager.
    void releaseNetwork();
    CKCookieStorage* cookieStorage() const { return m_cookies; }
    CKRequestSerializer& requestSerializer() { return m_requestSerializer; }
    const CKRequestSerializer& requestSerializer() const { return m_requestSerializer; }
    CKResponseSerializer& responseSerializer() { return m_responseSerializer; }

private:
    QNetworkAccessManager* m_network = nullptr;
    CKCookieStorage* m_cookies = nullptr;
    CKRequestSerializer m_requestSerializer;
    CKResponseSerializer m_responseSerializer;
};

// What a file download's destination callback learns about the response.
struct CKDownloadResponse {
    QUrl url;
    int httpStatus = 0;
    QString mimeType;
    qint64 expectedLength = -1;
};

class CKHttpCommunicate : public QObject {
    Q_OBJECT
public:
    // The parsed reply: a QVariantMap or QVariantList for a JSON object or array; a
    // QString of the body for anything else; an invalid QVariant when the body is not
    // valid UTF-8 either.
    using SuccessFn = std::function<void(const QVariant& reply)>;
    using FailureFn = std::function<void(const NetworkError& error)>;
    using ProgressFn = std::function<void(qint64 completed, qint64 total)>;
    using DestinationFn = std::function<QString(const CKDownloadResponse& response)>;
    using DownloadDoneFn = std::function<void(const QString& filePath, const std::optional<NetworkError>& error)>;

    // Model building off the main thread (see createModelRequest).
    using BuildFn = std::function<std::shared_ptr<void>(const QVariant& reply)>;
    using BuiltFn = std::function<void(const std::shared_ptr<void>& model)>;

    static constexpr qint64 kRestorePrimaryAfterMs = 600 * 1000;
    // The largest reply the client takes: room for a list of 100,000 members (about
    // 40 MB for guests), and a bound on a body that never ends. A larger one ends in
    // NetworkErrorCode::DataLengthExceedsMaximum.
    static constexpr qint64 kDefaultMaximumBodyBytes = 64LL * 1024 * 1024;
    // Bodies larger than this are parsed off the main thread.
    static constexpr qint64 kParseOffMainThreadBytes = 256LL * 1024;

    static CKHttpCommunicate& sharedInstance();

    // Sends a request (path such as "/Member/Login" under the current base URL;
    // parameters form-encoded; method a CKRequestType code) and returns at once. With
    // a view, the loading overlay lies on it until the request completes. Either
    // callback may be empty.
    static void createRequest(const QString& path, const QVariantMap& params, int method, SuccessFn success, FailureFn failure,
                              QWidget* showHUD = nullptr);
    // Sends a request whose reply becomes a model off the main thread: the body is
    // parsed and `build` runs on the scheduler's global queue (a worker), which then
    // releases the body and the parsed tree; `done` gets the finished model on the main
    // thread, in one step, with the overlay gone. `build` may read only the reply (no
    // widget, no shared state of the main thread). Failures reach `failure` as usual.
    template <class Model>
    static void createModelRequest(const QString& path, const QVariantMap& params, int method,
                                   std::function<Model(const QVariant& reply)> build, std::function<void(Model& model)> done,
                                   FailureFn failure, QWidget* showHUD = nullptr)
    {
        createBuildingRequest(
            path, params, method,
            [build = std::move(build)](const QVariant& reply) -> std::shared_ptr<void> {
                return std::make_shared<Model>(build(reply));
            },
            [done = std::move(done)](const std::shared_ptr<void>& model) {
                if (done) done(*static_cast<Model*>(model.get()));
            },
            std::move(failure), showHUD);
    }
    static void createBuildingRequest(const QString& path, const QVariantMap& params, int method, BuildFn build, BuiltFn done,
                                      FailureFn failure, QWidget* showHUD = nullptr);
    // Sends a request on behalf of the session in force now that still goes, with that
    // session's headers ("appID", "appToken") and cookies taken now, once the session
    // has ended here (the log-out's notice to the service): also when it waits for the
    // service to come up, and when it is sent again to the backup host. It is quiet: its
    // reply keeps no cookie and signs nobody out ("SecurityStatus"), and its failures
    // show no message; the callbacks still come.
    static void createRequestForCurrentSession(const QString& path, const QVariantMap& params, int method, SuccessFn success,
                                               FailureFn failure);
    // Sends a multipart upload: one text part per parameter, then one JPEG file part
    // per entry of `exParam` (part name -> JPEG data). No overlay.
    static void createRequest(const QString& path, const QVariantMap& params, const QMap<QString, QByteArray>& exParam,
                              int method, SuccessFn success, ProgressFn uploadFileProgress, FailureFn failure);
    // The same upload (POST), always sent to the primary base, whichever host the
    // client works on now; the session headers and cookie go along. `fileName` names its
    // file parts (none: the time stamp of the send, as for the other uploads).
    static void createPrimaryBaseUpload(const QString& path, const QVariantMap& params, const QMap<QString, QByteArray>& exParam,
                                        SuccessFn success, FailureFn failure, const QString& fileName = QString());
    // Downloads the file at the full URL `urlString` (not under the base URL). The
    // destination callback names the file the download is saved to (empty: nothing is
    // kept); the completion gets that path, or the error. Empty URL text: nothing happens.
    static void createDownloadFileWithURLString(const QString& urlString, ProgressFn downloadFileProgress,
                                                DestinationFn setupFilePath, DownloadDoneFn downloadCompletionHandler);

    void createUnloginedRequest(const QString& path, const QVariantMap& params, int method, SuccessFn success, FailureFn failure,
                                QWidget* showHUD);
    void createUnloginedRequest(const QString& path, const QVariantMap& params, const QMap<QString, QByteArray>& exParam,
                                int method, SuccessFn success, FailureFn failure, ProgressFn uploadFileProgress);
    void downloadFileWithURLString(const QString& urlString, ProgressFn downloadFileProgress, DestinationFn setupFilePath,
                                   DownloadDoneFn downloadCompletionHandler);

    // The failure handling of a call whose screen stays as it was when the call fails: the
    // client's own message ("请求超时", "网络异常") is what the member is told, the loading
    // cover goes, and the screen is left as it stood, ready for another try.
    static FailureFn clientMessageOnly()
    {
        return [](const NetworkError&) {};
    }

    // "GET" for 1, "PUT" for 2, "DELETE" for 3, "POST" for anything else.
    static QString getStringForRequestType(int type);
    // Lays the loading overlay on the view (at most one per view).
    static void loding(QWidget* view);
    // A reply body as the success callback gets it: a JSON object or array as
    // QVariantMap / QVariantList, else the body's UTF-8 text, else an invalid QVariant.
    // Safe to call on any thread.
    static QVariant parseReplyBody(const QByteArray& body);
    // The value as pretty-printed JSON text, or a null text when it is no JSON object or array.
    static QString DataTOjsonString(const QVariant& object);

    // Sets the headers "appID" and "appToken" from the stored "MemberID" and "rwaToken".
    static void applySessionHeaders();
    // Signs the member out on this device: removes the nine session keys and "Progress"
    // (every key a sign-in writes but "SocialType"), the session
    // headers, the stored and the live "ECM_ID" cookie, the member's app-wide fields and
    // the pictures the image loader keeps (memory and disk).
    // Replies to calls sent before it store no cookie.
    static void clearStoredSession();
    // The credential-store keys of a session (the token and the session cookie): the
    // launch reads them once before the stored-session check.
    static QStringList sessionSecretKeys();
    // Once those keys are read: moves a session cookie an older version kept in the
    // plain defaults into the credential store, and sets the session headers of a
    // stored member.
    void sessionCredentialsLoaded();

    CKSessionManager* HTTPManager() const { return m_manager; }
    QString currentBase() const { return _str; }

    // The switch to the backup host: base URL and image prefix to the backup host,
    // and the return to the primary host scheduled 600 s from now.
    void switchToBackupHost();
    // Base URL and image prefix back to the primary host.
    void restorePrimaryBaseURL();
    // Reacts to a reply's "SecurityStatus" header (absent: nullopt). When present and not
    // true: clears the session, logs the event, shows "抱歉！无权限查看" and emits
    // sessionLost (the shell presents the login screen unless it is on view). Returns
    // whether it signed the member out.
    bool securityStatusLogout(const std::optional<QByteArray>& securityStatus, QWidget* keyWindow);

    // The largest reply body the client takes (larger ones end in an error).
    qint64 maximumBodyBytes() const { return m_maxBody; }
    void setMaximumBodyBytes(qint64 bytes) { m_maxBody = bytes > 0 ? bytes : kDefaultMaximumBodyBytes; }

    // Calls sent and not yet ended (their callbacks not yet run). A call that goes on at
    // the backup host still counts once.
    int callsUnderWay() const { return m_underWay; }

    // Puts the client back to its state right after creation, as on a new launch:
    // primary base URL, creation headers (and the session headers for a stored member),
    // empty cookie storage, no pending return to the primary host.
    void resetToLaunchState();

signals:
    // A transfer read into a model ended on its own thread (its reply is gone by now);
    // `url` is where its reply came from. Comes on the main thread, before the outcome.
    void modelTransferEnded(const QUrl& url);
    // The service ended the member's session (the stored session is cleared already).
    void sessionLost();
    // The stored session was cleared (every log-out road): whatever else a member or
    // a registration keeps for the run goes too.
    void sessionCleared();

private:
    struct Call;
    struct Outcome;

    CKHttpCommunicate();
    void setUpHeaders();
    void send(const std::shared_ptr<Call>& call);
    QNetworkRequest buildRequest(const QUrl& url, const Call& call) const;
    using ReplyFacts = CKHttpCommunicateBodyThread::Facts;
    void sendForModel(const std::shared_ptr<Call>& call, const QString& method, QUrl url);
    void finished(const std::shared_ptr<Call>& call, QNetworkReply* reply);
    void conclude(const std::shared_ptr<Call>& call, ReplyFacts&& facts);
    void complete(const std::shared_ptr<Call>& call, const Outcome& outcome);
    void requestCompletionHandler(const std::shared_ptr<Call>& call, const Outcome& outcome);
    void uploadCompletionHandler(const std::shared_ptr<Call>& call, const Outcome& outcome);
    void finishCall(const std::shared_ptr<Call>& call, const Outcome& outcome, QWidget* keyWindow);
    // Takes the right to end the call for its transfer: true once, for the first of the
    // transfer's ends; false for every later end and for a transfer already replaced by a re-send.
    bool takeEnding(const std::shared_ptr<Call>& call);
    std::function<void()> expiry(const std::shared_ptr<Call>& call);
    void restoreSessionCookie();
    void moveStoredCookieOutOfDefaults();
    void storeSessionCookies();

    QString _str;
    CKSessionManager* m_manager = nullptr;
    Scheduler::TaskId m_restoreTask = 0;
    qint64 m_maxBody = kDefaultMaximumBodyBytes;
    int m_underWay = 0;
    quint64 m_session = 0;  // counts log-outs: a call remembers the one it was sent in
    bool m_closing = false; // the application is ending: calls end unheard
};

} // namespace rwa
