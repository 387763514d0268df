/*
 * Sends the app's form, upload and download requests and turns each reply into one outcome for the
 * caller. An entry point fills a Call, send picks the transfer, and the reply, time-out or abort
 * meets in conclude, which sorts out the error and hands on to complete and finishCall. A session
 * number stamped on each Call keeps late replies from storing cookies for an ended session. The
 * base address in _str moves to the backup host when a connection fails and returns by timer. File
 * downloads use the same network manager but run on their own path.
 */
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/SessionEnd.h"
#include "foundation/api/CKHttpCommunicateBodyThread.h"

#include "foundation/api/JsonReader.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LogCategories.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/OneShotBody.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/core/SystemThreads.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/SocialKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ViewController.h" // before Window.h, which needs the complete type
#include "platform/views/Window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace rwa {

namespace {

// Where older versions kept the session cookie in the clear; read once to move it.
const QString kPlainCookieDefault = QStringLiteral("Cookie");
// This name filters the cookies written to and read from the credential store, and it is the one
// cookie a sign-out deletes from the jar.
const QByteArray kSessionCookieName = QByteArrayLiteral("ECM_ID");
// The session cookie is a session credential: the credential store keeps it, with the token.
const QString kSessionCookieSecret = QStringLiteral("ECM_ID");
const QByteArray kSecurityStatusHeader = QByteArrayLiteral("SecurityStatus");

// The session keys a log-out removes, in this order.
const char* const kSessionKeys[] = {
    "user",         "displayName",  "mainPhoto",      "MemberID",        "rwaToken",
    "RestaurantID", "DatingTipsID", "SuccessStoryID", "MediaCoverageID",
};
// Also removed at log-out, after the nine: the one other key a sign-in writes
// ("SocialType" alone stays, so the next sign-in knows the road of the last), and the
// registration's phone number and password, should a file still hold them in plain text.
const char* const kMoreMemberKeys[] = {"Progress", "userNumber", "userPass"};

// A header value can hold no line breaks (no header can be smuggled in through a stored value).
QByteArray headerValue(const QString& value)
{
    QByteArray out = value.toUtf8();
    out.replace('\r', "");
    out.replace('\n', "");
    out.replace('\0', "");
    return out;
}

// Keeps the characters 0x20 to 0x7e and drops the rest, so an application name such as "应用 App"
// becomes " App" and the header built from it stays plain ASCII.
QString asciiOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out += c;
    return out;
}

// Form encoding: keys and values as UTF-8, percent-escaped except the unreserved
// characters and "/" and "?"; nested dictionaries as key[sub]=..., lists as key[]=....
QByteArray escape(const QString& text)
{
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("/?"));
}

// Walks nested values depth first and appends one pair for each leaf. {a: {b: 1}, c: [2, 3]}
// becomes a[b]=1&c[]=2&c[]=3, with the brackets percent-escaped because the whole key passes
// through escape. An empty dictionary or list adds nothing, so its key does not appear in the
// form.
void appendPairs(QByteArray& out, const QString& key, const QVariant& value)
{
    if (isDictionary(value)) {
        const QVariantMap map = value.typeId() == QMetaType::QVariantMap ? value.toMap() : [&] {
            QVariantMap m;
            const QVariantHash h = value.toHash();
            for (auto it = h.begin(); it != h.end(); ++it) m.insert(it.key(), it.value());
            return m;
        }();
        for (auto it = map.begin(); it != map.end(); ++it)
            appendPairs(out, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    if (isList(value)) {
        for (const QVariant& element : value.toList()) appendPairs(out, key + QStringLiteral("[]"), element);
        return;
    }
    // The test looks at the whole output and not at this level of the recursion, so pairs from
    // nested values are joined correctly and no "&" comes first.
    if (!out.isEmpty()) out += '&';
    out += escape(key);
    out += '=';
    out += escape(describe(value));
}

// Top-level pairs come out in key order, since QVariantMap is sorted. No parameters give an empty
// array, which the senders test before they touch the query.
QByteArray formEncode(const QVariantMap& params)
{
    QByteArray out;
    for (auto it = params.begin(); it != params.end(); ++it) appendPairs(out, it.key(), it.value());
    return out;
}

QByteArray quotedPartName(const QString& name)
{
    QByteArray out = name.toUtf8();
    // Backslashes go first: done after the quotes, this step would double the backslashes that
    // escape them. The name a"b ends as a\"b.
    out.replace('\\', "\\\\");
    out.replace('"', "\\\"");
    out.replace('\r', "");
    out.replace('\n', "");
    return out;
}

QString preferredLanguages()
{
    return QLocale::system().uiLanguages().join(QStringLiteral(", "));
}

QString userAgent()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) app = QStringLiteral("RWAClient");
    // Stays at 2.0 when there is no GUI application or no screen; asking for a screen without a
    // QGuiApplication is not possible. It is printed with two decimals, as "2.00".
    qreal scale = 2.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) scale = screen->devicePixelRatio();
    }
    const QString ua = QStringLiteral("%1/%2 (%3; iOS %4; Scale/%5)")
                           .arg(app, ServiceConfig::shortVersion(), QSysInfo::productType(), QSysInfo::productVersion(),
                                QString::asprintf("%0.2f", double(scale)));
    return asciiOnly(ua);
}

// Translates Qt's error into the client's own code, and the choice has consequences: finishCall
// re-sends a request at the backup host for CannotConnectToHost and for no other code. An error
// belongs in that group when the request can not have reached the service; otherwise a form might
// be handled twice.
int transportErrorCode(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::UnknownNetworkError: // socket-level failures such as an unreachable host
        return NetworkErrorCode::CannotConnectToHost;
    case QNetworkReply::HostNotFoundError: // the name did not resolve: the backup host would not help
        return NetworkErrorCode::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkErrorCode::TimedOut;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // the connection went after the request was sent: not sent again
        return NetworkErrorCode::NetworkConnectionLost;
    case QNetworkReply::OperationCanceledError:
        return NetworkErrorCode::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return NetworkErrorCode::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return NetworkErrorCode::NotConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return NetworkErrorCode::TooManyRedirects;
    default:
        return NetworkErrorCode::Unknown;
    }
}

// The status appears in the text for BadServerResponse alone, so 503 there gives "Request failed:
// status 503."; with the other codes it is ignored.
QString messageFor(int code, int status)
{
    switch (code) {
    case NetworkErrorCode::TimedOut:
        return QStringLiteral("The request timed out.");
    case NetworkErrorCode::CannotFindHost:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case NetworkErrorCode::CannotConnectToHost:
        return QStringLiteral("Could not connect to the server.");
    case NetworkErrorCode::NetworkConnectionLost:
        return QStringLiteral("The network connection was lost.");
    case NetworkErrorCode::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case NetworkErrorCode::SecureConnectionFailed:
        return QStringLiteral("A secure connection to the server could not be made.");
    case NetworkErrorCode::NotConnectedToInternet:
        return QStringLiteral("The network is not available.");
    case NetworkErrorCode::TooManyRedirects:
        return QStringLiteral("Too many redirects.");
    case NetworkErrorCode::BadServerResponse:
        return QStringLiteral("Request failed: status %1.").arg(status);
    case NetworkErrorCode::CannotDecodeContentData:
        return QStringLiteral("Request failed: unacceptable content type.");
    case NetworkErrorCode::CannotParseResponse:
        return QStringLiteral("The server's reply could not be read.");
    case NetworkErrorCode::UnsupportedURL:
        return QStringLiteral("Unsupported URL.");
    case NetworkErrorCode::DataLengthExceedsMaximum:
        return QStringLiteral("The reply is too large.");
    case NetworkErrorCode::CannotWriteToFile:
        return QStringLiteral("The file could not be saved.");
    default:
        return QStringLiteral("The request failed.");
    }
}

NetworkError makeError(int code, int status)
{
    NetworkError e;
    e.code = code;
    e.httpStatus = status;
    e.message = messageFor(code, status);
    return e;
}

// Time-out bookkeeping of one transfer: the time-out counts from the start or the last
// progress (an idle time), and is re-armed at most once a second.
struct Transfer {
    // This flag and the next record why the client itself stopped the transfer. Qt reports such a
    // stop as a plain cancellation, so the completion checks these flags before it looks at Qt's
    // error.
    bool timedOut = false;
    bool tooLarge = false;
    // Once set, progress reports and a time-out that still arrive do nothing.
    bool done = false;
    std::function<void()> abort;  // stops the transfer
    std::function<void()> expire; // ends the request as timed out (the transfer's own end comes later)
    QPointer<QObject> context;    // the time-out goes with it
    // Zero means no time-out is armed, and rearmOnProgress takes that as a reason not to start
    // one.
    Scheduler::TaskId timeoutTask = 0;
    qint64 armedAt = 0;
};

// Replaces a running time-out, so a transfer has at most one task. The lambda holds the Transfer
// by shared pointer, which keeps the flags alive until the task runs or is cancelled.
void armTimeout(const std::shared_ptr<Transfer>& t, qint64 timeoutMs)
{
    Scheduler& s = Scheduler::shared();
    if (t->timeoutTask) s.cancel(t->timeoutTask);
    t->armedAt = s.nowMs();
    t->timeoutTask = s.after(
        timeoutMs,
        [t] {
            t->timeoutTask = 0;
            if (t->done) return;
            t->timedOut = true;
            // Copies: the call's end clears the transfer's own.
            const std::function<void()> expire = t->expire, abort = t->abort;
            // Requests set expire and so end at once. File downloads set abort alone, and their
            // finished handler reports the time-out from the flag set above.
            if (expire) expire();
            else if (abort) abort(); // the completion maps the abort to a time-out
        },
        t->context);
}

// For transfers with a reply object of their own: the abort goes through a guarded pointer and
// does nothing once the reply is deleted, and the reply is the context the task depends on.
void armTimeout(const std::shared_ptr<Transfer>& t, QNetworkReply* reply, qint64 timeoutMs)
{
    QPointer<QNetworkReply> guard(reply);
    t->abort = [guard] {
        if (guard) guard->abort();
    };
    t->context = reply;
    armTimeout(t, timeoutMs);
}

// Progress within a second of the last arming is ignored, to spare the scheduler a cancel and a
// new task for every chunk. Armed at 5000 ms, a report at 5400 changes nothing and one at 6100
// arms again. The idle time allowed can therefore be up to a second shorter than timeoutMs.
void rearmOnProgress(const std::shared_ptr<Transfer>& t, qint64 timeoutMs)
{
    if (t->done || !t->timeoutTask) return;
    if (Scheduler::shared().nowMs() - t->armedAt < 1000) return;
    armTimeout(t, timeoutMs);
}

// Ends the bookkeeping and drops both callbacks with what they captured. Code that still needs
// abort or expire afterwards must copy it first, as expiry and the time-out task do.
void disarm(const std::shared_ptr<Transfer>& t)
{
    t->done = true;
    if (t->timeoutTask) Scheduler::shared().cancel(t->timeoutTask);
    t->timeoutTask = 0;
    t->abort = nullptr;
    t->expire = nullptr;
}

// A reply that got no HTTP answer has no such attribute: valid turns false and the result is 0.
int statusOf(QNetworkReply* reply, bool* valid)
{
    const QVariant v = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    *valid = v.isValid();
    return v.toInt();
}

} // namespace

// ---- serialisers and session manager ---------------------------------------

int CKCookieStorage::deleteCookiesNamed(const QByteArray& name)
{
    QList<QNetworkCookie> kept;
    const QList<QNetworkCookie> all = allCookies();
    for (const QNetworkCookie& c : all)
        if (c.name() != name) kept.append(c);
    const int dropped = int(all.size() - kept.size());
    // The jar is rewritten only when something was dropped. With five cookies of which two match,
    // three are kept and 2 is returned.
    if (dropped) setAllCookies(kept);
    return dropped;
}

// Field names match without regard to case, so setting "appid" changes "appID" in place. A null
// value removes the field, while an empty but non-null string keeps it with an empty value;
// sign-out relies on the null form.
void CKRequestSerializer::setValueForHTTPHeaderField(const QString& value, const QString& field)
{
    for (int i = 0; i < m_headers.size(); ++i) {
        if (m_headers[i].first.compare(field, Qt::CaseInsensitive) == 0) {
            if (value.isNull()) m_headers.removeAt(i);
            else m_headers[i].second = value;
            return;
        }
    }
    if (!value.isNull()) m_headers.append({field, value});
}

// A null result means the field is absent, which differs from a field set to an empty string.
QString CKRequestSerializer::valueForHTTPHeaderField(const QString& field) const
{
    for (const auto& [name, value] : m_headers)
        if (name.compare(field, Qt::CaseInsensitive) == 0) return value;
    return QString();
}

// Drops parameters and case so that the result can be looked up in the accepted set:
// "Application/JSON; charset=utf-8" gives "application/json".
QString CKResponseSerializer::mimeTypeOf(const QByteArray& contentTypeHeader)
{
    QByteArray type = contentTypeHeader;
    if (const int semi = type.indexOf(';'); semi >= 0) type.truncate(semi);
    return QString::fromLatin1(type.trimmed()).toLower();
}

// A reply with neither type nor body passes, as a 204 would. A body without a type is looked up
// under the empty string like any other type.
bool CKResponseSerializer::acceptsContentType(const QString& mimeType, qint64 bodyLength) const
{
    if (mimeType.isEmpty() && bodyLength == 0) return true;
    return acceptableContentTypes.contains(mimeType);
}

CKSessionManager::CKSessionManager(QObject* parent) : QObject(parent)
{
    // The jar must exist before network() runs, which hands it to the manager.
    m_cookies = new CKCookieStorage(this);
    network();
}

QNetworkAccessManager* CKSessionManager::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        systemthreads::markHttpThreadOf(m_network);
        // Qt makes the manager the parent of a jar given to it. The parent has to be put back
        // after this call, or releaseNetwork would delete the session's cookies with the manager.
        m_network->setCookieJar(m_cookies);
        m_cookies->setParent(this); // the jar outlives any one manager
    }
    return m_network;
}

void CKSessionManager::releaseNetwork()
{
    // The calls under way end as the manager goes; one sent from their callbacks gets a new one.
    QNetworkAccessManager* network = m_network;
    m_network = nullptr;
    delete network;
}

// ---- the client ---------------------------------------------------------------

struct CKHttpCommunicate::Call {
    QString path;
    QVariantMap params;
    int method = 0;
    SuccessFn success;
    BuildFn build; // with `built`: the reply becomes a model on a worker
    BuiltFn built;
    FailureFn failure;
    ProgressFn progress;
    QPointer<QWidget> view;
    // Compared with m_session when the reply is handled. A sign-out raises m_session, so a call
    // sent before it no longer matches and its cookies are ignored.
    quint64 session = 0; // the member's session the call was sent in
    bool upload = false;
    bool primaryBase = false; // sent to the primary base whatever the current host
    // A call on behalf of the session in force when it was made, sent even once that
    // session has ended here: the session headers and cookies it carries, taken then.
    // Such a call is quiet: no message of the client's own, no sign-out by its reply.
    struct TakenSession {
        QList<QPair<QString, QString>> headers;
        QList<QNetworkCookie> cookies;
    };
    std::shared_ptr<const TakenSession> taken;
    QMap<QString, QByteArray> files;
    QString fileName; // of every file part; empty: the time stamp of the send
    std::shared_ptr<Transfer> transfer = std::make_shared<Transfer>();
    // Shared by a request and its re-send: the one transfer whose end may still end the
    // request (none once it has ended). See takeEnding().
    struct Ending {
        const Transfer* open = nullptr;
    };
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();

    // A call of `path` sent in the member's session `session`; each entry point adds what its kind needs.
    static std::shared_ptr<Call> make(const QString& path, const QVariantMap& params, int method, FailureFn failure,
                                      quint64 session)
    {
        // The new Call starts with an ending that points at its own transfer, which lets that
        // transfer end the request. A Call built without this link would have each of its ends
        // dropped by takeEnding.
        auto c = std::make_shared<Call>();
        c->path = path;
        c->params = params;
        c->method = method;
        c->failure = std::move(failure);
        c->session = session;
        c->ending->open = c->transfer.get();
        return c;
    }

    // An upload of `files` beside the form's `params`.
    static std::shared_ptr<Call> makeUpload(const QString& path, const QVariantMap& params,
                                            const QMap<QString, QByteArray>& files, int method, SuccessFn success,
                                            FailureFn failure, quint64 session)
    {
        auto c = make(path, params, method, std::move(failure), session);
        c->success = std::move(success);
        c->upload = true;
        c->files = files;
        return c;
    }

    // Copies the call for a second try. The shared ending now points at the new transfer, so
    // anything still arriving from the old one is dropped. The transfer itself must be fresh,
    // because the old one is marked done and has lost its callbacks.
    std::shared_ptr<Call> again() const
    {
        auto c = std::make_shared<Call>(*this); // the same callbacks and the same ending
        c->transfer = std::make_shared<Transfer>();
        c->ending->open = c->transfer.get();
        return c;
    }
};

// What conclude found out about a reply, handed to the completion handlers. On failure the body is
// empty and error is filled in; on success error keeps its default.
struct CKHttpCommunicate::Outcome {
    bool failed = false;
    NetworkError error;
    std::optional<QByteArray> securityStatus;
    QByteArray body;
    // No value means the body has not been parsed yet; a value holding an invalid QVariant means
    // it was parsed and could not be read. The two must stay apart, or an unreadable body would be
    // parsed a second time.
    std::optional<QVariant> parsed; // the body as the success callback gets it, when read already
    std::shared_ptr<void> model;    // what a building call's worker made of the reply
};

// Creates the client at first use and does not delete it. Qt runs the post routine as the
// application object is destroyed, and there only the network manager is released.
CKHttpCommunicate& CKHttpCommunicate::sharedInstance()
{
    static CKHttpCommunicate* instance = [] {
        // The client lives for the whole process, but its network manager's thread must
        // stop with the application, not run on while the application is torn down.
        // Calls still under way then end unheard: nobody is left to hear them.
        qAddPostRoutine([] {
            CKHttpCommunicate& client = CKHttpCommunicate::sharedInstance();
            // Set before the release, because deleting the manager destroys its replies, and their
            // destroyed handler reads this flag to decide whether callbacks may still run.
            client.m_closing = true;
            client.HTTPManager()->releaseNetwork();
        });
        return new CKHttpCommunicate();
    }();
    return *instance;
}

CKHttpCommunicate::CKHttpCommunicate()
{
    m_manager = new CKSessionManager(this);
    _str = ServiceConfig::primaryBase();
    setUpHeaders();
}

void CKHttpCommunicate::setUpHeaders()
{
    CKRequestSerializer& s = m_manager->requestSerializer();
    // Starting from a new serialiser drops every header set before, the session's two included, so
    // this also serves as a reset. They return below if a member is stored.
    s = CKRequestSerializer();
    s.setValueForHTTPHeaderField(preferredLanguages(), QStringLiteral("Accept-Language"));
    s.setValueForHTTPHeaderField(userAgent(), QStringLiteral("User-Agent"));
    s.setValueForHTTPHeaderField(QStringLiteral("iOS-%1").arg(ServiceConfig::shortVersion()), QStringLiteral("MM-Version"));
    s.setValueForHTTPHeaderField(QStringLiteral("application/json"), QStringLiteral("Accept"));
    UserDefaults& d = UserDefaults::standard();
    // A missing member number reads as the text "(null)", not as an empty string. Without this
    // test that text would go out as the appID header.
    if (d.formattedForKey(QStringLiteral("MemberID")) != QLatin1String("(null)")) {
        s.setValueForHTTPHeaderField(d.formattedForKey(QStringLiteral("MemberID")), QStringLiteral("appID"));
        s.setValueForHTTPHeaderField(d.formattedForKey(QStringLiteral("rwaToken")), QStringLiteral("appToken"));
    }
}

// Puts the base address, cookies, size limit and headers back to their starting values. The
// pending return to the primary host is cancelled first, so that it can not fire into the new
// state. Stored defaults and credentials are left alone, and setUpHeaders reads the member from
// them again.
void CKHttpCommunicate::resetToLaunchState()
{
    if (m_restoreTask) Scheduler::shared().cancel(m_restoreTask);
    m_restoreTask = 0;
    _str = ServiceConfig::primaryBase();
    m_manager->cookieStorage()->removeAll();
    m_maxBody = kDefaultMaximumBodyBytes;
    setUpHeaders();
}

// ---- entry points ----------------------------------------------------------------

void CKHttpCommunicate::createRequest(const QString& path, const QVariantMap& params, int method, SuccessFn success,
                                      FailureFn failure, QWidget* showHUD)
{
    sharedInstance().createUnloginedRequest(path, params, method, std::move(success), std::move(failure), showHUD);
}

void CKHttpCommunicate::createRequest(const QString& path, const QVariantMap& params, const QMap<QString, QByteArray>& exParam,
                                      int method, SuccessFn success, ProgressFn uploadFileProgress, FailureFn failure)
{
    sharedInstance().createUnloginedRequest(path, params, exParam, method, std::move(success), std::move(failure),
                                            std::move(uploadFileProgress));
}

void CKHttpCommunicate::createPrimaryBaseUpload(const QString& path, const QVariantMap& params,
                                                const QMap<QString, QByteArray>& exParam, SuccessFn success, FailureFn failure,
                                                const QString& fileName)
{
    CKHttpCommunicate& client = sharedInstance();
    auto call =
        Call::makeUpload(path, params, exParam, CKRequestTypePOST, std::move(success), std::move(failure), client.m_session);
    // Makes send ignore _str for this call, so a switch to the backup host made by some other
    // request does not redirect the upload.
    call->primaryBase = true;
    call->fileName = fileName;
    client.send(call);
}

void CKHttpCommunicate::createDownloadFileWithURLString(const QString& urlString, ProgressFn downloadFileProgress,
                                                        DestinationFn setupFilePath, DownloadDoneFn downloadCompletionHandler)
{
    sharedInstance().downloadFileWithURLString(urlString, std::move(downloadFileProgress), std::move(setupFilePath),
                                               std::move(downloadCompletionHandler));
}

void CKHttpCommunicate::createUnloginedRequest(const QString& path, const QVariantMap& params, int method, SuccessFn success,
                                               FailureFn failure, QWidget* showHUD)
{
    auto call = Call::make(path, params, method, std::move(failure), m_session);
    call->success = std::move(success);
    call->view = showHUD;
    send(call);
}

void CKHttpCommunicate::createRequestForCurrentSession(const QString& path, const QVariantMap& params, int method,
                                                       SuccessFn success, FailureFn failure)
{
    CKHttpCommunicate& client = sharedInstance();
    // Headers and cookies are copied now, so the caller may clear the session straight after this
    // returns. The sign-out in the settings screen does just that; called the other way round, the
    // request would carry neither token nor cookie.
    auto taken = std::make_shared<Call::TakenSession>();
    taken->headers = client.m_manager->requestSerializer().HTTPRequestHeaders();
    // The jar may not hold the session cookie yet, for example when no request has gone out since
    // launch. Loading it from the store first makes the copy below complete.
    client.restoreSessionCookie();
    taken->cookies = client.m_manager->cookieStorage()->allStoredCookies();
    auto call = Call::make(path, params, method, std::move(failure), client.m_session);
    call->success = std::move(success);
    call->taken = std::move(taken);
    client.send(call);
}

// The reply is parsed and passed to build on a worker thread, so build must not touch widgets or
// other main-thread state; done then receives the model it made. Setting build is what steers send
// to sendForModel.
void CKHttpCommunicate::createBuildingRequest(const QString& path, const QVariantMap& params, int method, BuildFn build,
                                              BuiltFn done, FailureFn failure, QWidget* showHUD)
{
    CKHttpCommunicate& client = sharedInstance();
    auto call = Call::make(path, params, method, std::move(failure), client.m_session);
    call->build = std::move(build);
    call->built = std::move(done);
    call->view = showHUD;
    client.send(call);
}

// Leaves view unset, so an upload shows no loading overlay; the caller follows it through the
// progress callback instead.
void CKHttpCommunicate::createUnloginedRequest(const QString& path, const QVariantMap& params,
                                               const QMap<QString, QByteArray>& exParam, int method, SuccessFn success,
                                               FailureFn failure, ProgressFn uploadFileProgress)
{
    auto call = Call::makeUpload(path, params, exParam, method, std::move(success), std::move(failure), m_session);
    call->progress = std::move(uploadFileProgress);
    send(call);
}

// An unknown number falls through to POST, so a wrong type sends the parameters in a body and not
// in the address.
QString CKHttpCommunicate::getStringForRequestType(int type)
{
    switch (type) {
    case CKRequestTypeGET:
        return QStringLiteral("GET");
    case CKRequestTypePUT:
        return QStringLiteral("PUT");
    case CKRequestTypeDELETE:
        return QStringLiteral("DELETE");
    default:
        return QStringLiteral("POST");
    }
}

void CKHttpCommunicate::loding(QWidget* view)
{
    LoadingOverlay::showOn(view);
}

// Takes a map, a hash or a list, the forms that can be the root of a JSON text. Anything else
// gives a null string.
QString CKHttpCommunicate::DataTOjsonString(const QVariant& object)
{
    QJsonDocument doc;
    if (object.typeId() == QMetaType::QVariantMap) doc = QJsonDocument(QJsonObject::fromVariantMap(object.toMap()));
    else if (object.typeId() == QMetaType::QVariantHash) doc = QJsonDocument(QJsonObject::fromVariantHash(object.toHash()));
    else if (isList(object)) doc = QJsonDocument(QJsonArray::fromVariantList(object.toList()));
    else return QString();
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

// ---- session ------------------------------------------------------------------

void CKHttpCommunicate::applySessionHeaders()
{
    // Writes both headers without checking that a member is stored. A caller that can not be sure
    // has to test first, as sessionCredentialsLoaded does.
    CKRequestSerializer& s = sharedInstance().m_manager->requestSerializer();
    UserDefaults& d = UserDefaults::standard();
    s.setValueForHTTPHeaderField(d.formattedForKey(QStringLiteral("MemberID")), QStringLiteral("appID"));
    s.setValueForHTTPHeaderField(d.formattedForKey(QStringLiteral("rwaToken")), QStringLiteral("appToken"));
}

// Ends the session on this device in a fixed order: stored keys, headers, cookies, session number,
// shared state, then listeners. A request that needs the old credentials has to be created before
// this runs. The request for the ended session goes on, since it carries its own copies.
void CKHttpCommunicate::clearStoredSession()
{
    UserDefaults& d = UserDefaults::standard();
    for (const char* key : kSessionKeys) d.removeObjectForKey(QString::fromLatin1(key));
    for (const char* key : kMoreMemberKeys) d.removeObjectForKey(QString::fromLatin1(key));
    d.synchronize();

    // A signed-out member's credentials and session cookie are never sent again.
    CKHttpCommunicate& self = sharedInstance();
    CKRequestSerializer& s = self.m_manager->requestSerializer();
    s.setValueForHTTPHeaderField(QString(), QStringLiteral("appID"));
    s.setValueForHTTPHeaderField(QString(), QStringLiteral("appToken"));
    // All three places that can hold the cookie are emptied. A copy left in the defaults would be
    // moved back into the credential store by the next send, and one left in the store would be
    // put back into the jar.
    d.removeObjectForKey(kPlainCookieDefault);
    CredentialStore::shared().removeSecret(kSessionCookieSecret);
    self.m_manager->cookieStorage()->deleteCookiesNamed(kSessionCookieName);
    // Replies still in flight belong to the ended session: they store no cookie.
    ++self.m_session;
    SocialKit::shared().forgetAllAuthorizations();

    AppState::shared()->resetMemberFields();
    // The member's pictures (matches, conversations) are not the next member's to see.
    ImageLoader::shared().forgetAll();
    // Hooks and signal come last, so listeners find the headers, cookies and member fields
    // cleared, and a request they send belongs to the new session number.
    sessionEnd::runHooks();
    emit self.sessionCleared();
}

// Takes the session cookie out of the old entry and drops the other cookies there. A cookie
// already in the credential store wins over the old one, and the old entry is removed in either
// case. Later calls return at the first test, which is why restoreSessionCookie can call this
// before each request.
void CKHttpCommunicate::moveStoredCookieOutOfDefaults()
{
    UserDefaults& d = UserDefaults::standard();
    if (!d.hasKey(kPlainCookieDefault)) return;
    const QByteArray plain = d.dataForKey(kPlainCookieDefault);
    QByteArray session;
    for (const QByteArray& line : plain.split('\n')) {
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line)) {
            if (cookie.name() != kSessionCookieName) continue;
            // The full form keeps domain, path and expiry. Each cookie ends with a line break
            // because restoreSessionCookie splits the stored text there.
            session += cookie.toRawForm(QNetworkCookie::Full);
            session += '\n';
        }
    }
    CredentialStore& secrets = CredentialStore::shared();
    if (!session.isEmpty() && !secrets.hasSecret(kSessionCookieSecret))
        secrets.setSecret(kSessionCookieSecret, QString::fromLatin1(session));
    d.removeObjectForKey(kPlainCookieDefault);
}

// Meant to run once the stored credentials can be read: the old cookie is moved first, then the
// headers are set, unless the member number reads as "(null)".
void CKHttpCommunicate::sessionCredentialsLoaded()
{
    moveStoredCookieOutOfDefaults();
    if (memberIdText() != QLatin1String("(null)")) applySessionHeaders();
}

QStringList CKHttpCommunicate::sessionSecretKeys()
{
    return {QStringLiteral("rwaToken"), kSessionCookieSecret};
}

// Copies the stored session cookie into the jar before a request is built, so a session from an
// earlier run is carried by the first call. With nothing stored the jar stays as it is.
void CKHttpCommunicate::restoreSessionCookie()
{
    moveStoredCookieOutOfDefaults();
    const QByteArray stored = CredentialStore::shared().secret(kSessionCookieSecret).toLatin1();
    if (stored.isEmpty()) return;
    const QUrl base(_str);
    for (const QByteArray& line : stored.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(line)) {
            if (cookie.name() != kSessionCookieName) continue;
            // A cookie stored without a domain or path would match no address. It gets the host of
            // the current base and "/", which makes it valid for every path on that host.
            if (cookie.domain().isEmpty()) cookie.setDomain(base.host());
            if (cookie.path().isEmpty()) cookie.setPath(QStringLiteral("/"));
            m_manager->cookieStorage()->insertCookie(cookie);
        }
    }
}

// Saves the session cookie the jar would send to the current base address. Callers check first
// that the call belongs to the session in force; otherwise a late reply could store a cookie after
// sign-out.
void CKHttpCommunicate::storeSessionCookies()
{
    QByteArray data;
    for (const QNetworkCookie& cookie : m_manager->cookieStorage()->cookiesForUrl(QUrl(_str))) {
        if (cookie.name() != kSessionCookieName) continue;
        data += cookie.toRawForm(QNetworkCookie::Full);
        data += '\n';
    }
    // A jar without a session cookie leaves the stored one in place. Removing it is the work of
    // clearStoredSession.
    if (data.isEmpty()) return;
    CredentialStore& secrets = CredentialStore::shared();
    // Written only when it changed: the store writes through to its backend.
    const QString text = QString::fromLatin1(data);
    if (secrets.secret(kSessionCookieSecret) == text) return;
    secrets.setSecret(kSessionCookieSecret, text);
}

// ---- hosts ----------------------------------------------------------------------

void CKHttpCommunicate::switchToBackupHost()
{
    // Requests and picture addresses move together, and restorePrimaryBaseURL moves both back.
    _str = ServiceConfig::backupBase();
    AppState::shared()->imgdomain = ServiceConfig::backupRoot();
    // A second switch restarts the wait, so one return to the primary host is pending at a time
    // and an earlier timer can not cut the new period short.
    if (m_restoreTask) Scheduler::shared().cancel(m_restoreTask);
    m_restoreTask = Scheduler::shared().after(
        kRestorePrimaryAfterMs,
        [this] {
            m_restoreTask = 0;
            restorePrimaryBaseURL();
        },
        this);
}

void CKHttpCommunicate::restorePrimaryBaseURL()
{
    _str = ServiceConfig::primaryBase();
    AppState::shared()->imgdomain = ServiceConfig::imageRoot();
}

// Returns true when the reply ended the session. A missing header says nothing about the session
// and a value read as true confirms it; both return false. Any other value clears the session
// first and then shows the message and emits sessionLost, so listeners see the member already
// signed out.
bool CKHttpCommunicate::securityStatusLogout(const std::optional<QByteArray>& securityStatus, QWidget* keyWindow)
{
    if (!securityStatus) return false;
    if (readBool(QString::fromUtf8(*securityStatus))) return false;
    clearStoredSession();
    logFunctionEvent(QStringLiteral("Onclick 退出登录成功"));
    HUDHelper::showError(QStringLiteral("抱歉！无权限查看"), keyWindow);
    emit sessionLost();
    return true;
}

// ---- sending ------------------------------------------------------------------------

QNetworkRequest CKHttpCommunicate::buildRequest(const QUrl& url, const Call& call) const
{
    QNetworkRequest request(url);
    // The reply's cookies are taken by hand, and only while the session the call was sent in lasts.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The session headers travel with the request: a redirect may not carry them to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // A call made for an ended session uses the headers it took with it; the others read the
    // serialiser at the moment of sending, so a waiting call picks up headers set in the meantime.
    const QList<QPair<QString, QString>> headers =
        call.taken ? call.taken->headers : m_manager->requestSerializer().HTTPRequestHeaders();
    for (const auto& [name, value] : headers) request.setRawHeader(name.toLatin1(), headerValue(value));
    if (call.taken) {
        // The cookies the session had for this address, not the jar's of today.
        CKCookieStorage jar;
        // A temporary jar does the matching of domain, path and expiry for this address. Loading
        // is then set to manual so that the manager does not add the current jar's cookies to the
        // header written here.
        for (const QNetworkCookie& cookie : call.taken->cookies) jar.insertCookie(cookie);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        const QList<QNetworkCookie> cookies = jar.cookiesForUrl(url);
        if (!cookies.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    }
    return request;
}

// Takes a call from waiting to a running transfer. It holds the call back until the service is
// ready, raises the activity count, and then goes one of three ways: an immediate failure,
// sendForModel for a building call, or a reply on the shared manager. Re-sends from finishCall
// come through here too, with a new transfer.
void CKHttpCommunicate::send(const std::shared_ptr<Call>& call)
{
    // A service the app starts itself may still be coming up: the call goes once it listens.
    if (!ServiceReadiness::isReady()) {
        QPointer<CKHttpCommunicate> self(this);
        ServiceReadiness::whenReady([self, call] {
            if (self) self->send(call);
        });
        return;
    }
    NetworkActivity::shared().setNetworkActivityIndicatorVisible(true);
    // Raised for each send and lowered in complete. A re-send is counted anew, after the first
    // attempt has been taken off.
    ++m_underWay;
    if (!call->upload && call->view) loding(call->view);
    // The service the app was to run here could not take the sockets held for it: nothing
    // goes to its ports (another program may hold them now); the call fails, on the next
    // turn, as against an unreachable service.
    if (ServiceReadiness::isUnavailable()) {
        Outcome outcome;
        outcome.failed = true;
        outcome.error = makeError(transportErrorCode(QNetworkReply::ConnectionRefusedError), 0);
        QPointer<CKHttpCommunicate> self(this);
        // Deferred so that the failure callback does not run inside the caller's own create call.
        // The code is that of a refused connection, so finishCall first switches to the backup
        // host and sends again; that attempt fails here too, and since the base is now the backup,
        // the failure callback runs.
        Scheduler::shared().async(
            [self, call, outcome] {
                if (self && self->takeEnding(call)) self->complete(call, outcome);
            },
            this);
        return;
    }

    const QString method = getStringForRequestType(call->method);
    QUrl url((call->primaryBase ? ServiceConfig::primaryBase() : _str) + call->path);
    // Has to come before the request is built, because the jar is read for this address from here
    // on.
    restoreSessionCookie();

    if (call->build) {
        sendForModel(call, method, url);
        return;
    }
    QNetworkAccessManager* net = m_manager->network();
    QNetworkReply* reply = nullptr;
    if (call->upload) {
        const QNetworkRequest request = buildRequest(url, *call);
        // The form's text fields, then its files, one part each.
        const QByteArray boundary = QByteArrayLiteral("rwa-form-")
                                    + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0')
                                    + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
        // Each part opens with two hyphens and the boundary, a header block, an empty line and its
        // content. The boundary has 41 characters, the nine of its prefix and 32 random hex
        // digits, so that it practically can not occur inside a picture.
        QByteArray body;
        const auto addPart = [&](const QByteArray& disposition, const QByteArray& contentType, const QByteArray& content) {
            body += "--" + boundary + "\r\nContent-Disposition: " + disposition + "\r\n";
            if (!contentType.isEmpty()) body += "Content-Type: " + contentType + "\r\n";
            body += "\r\n" + content + "\r\n";
        };
        // A nested dictionary or list is not spread over several parts as formEncode would do; it
        // becomes one part holding its text form.
        for (auto it = call->params.begin(); it != call->params.end(); ++it)
            addPart("form-data; name=\"" + quotedPartName(it.key()) + '"', {}, describe(it.value()).toUtf8());
        // The caller's file name, or one time stamp for every file part of the request.
        const QByteArray fileName = call->fileName.isEmpty() ? QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ".jpg"
                                                             : quotedPartName(call->fileName);
        // Each file part is declared as JPEG whatever its name, so callers have to hand over JPEG
        // data.
        for (auto it = call->files.begin(); it != call->files.end(); ++it)
            addPart("form-data; name=\"" + quotedPartName(it.key()) + "\"; filename=\"" + fileName + '"',
                    QByteArrayLiteral("image/jpeg"), it.value());
        // The two extra hyphens mark the end of the form; without them a server would go on
        // waiting for parts.
        body += "--" + boundary + "--\r\n";
        QNetworkRequest formRequest = request;
        formRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=" + boundary));
        reply = sendBodyOnce(*net, formRequest, method.toLatin1(), body);
    } else {
        const QByteArray form = formEncode(call->params);
        if (method == QLatin1String("GET") || method == QLatin1String("DELETE")) {
            // The form joins a query the path already has: "/a?x=1" with y=2 gives "x=1&y=2". This
            // comes before buildRequest, which copies the address.
            if (!form.isEmpty()) {
                const QString existing = url.query(QUrl::FullyEncoded);
                url.setQuery(existing.isEmpty() ? QString::fromLatin1(form)
                                                : existing + QLatin1Char('&') + QString::fromLatin1(form));
            }
            const QNetworkRequest request = buildRequest(url, *call);
            reply = method == QLatin1String("GET") ? net->get(request) : net->deleteResource(request);
        } else {
            QNetworkRequest request = buildRequest(url, *call);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = sendBodyOnce(*net, request, method.toLatin1(), form);
        }
    }

    const qint64 timeoutMs = m_manager->requestSerializer().timeoutIntervalMs;
    const std::shared_ptr<Transfer> transfer = call->transfer;
    // Two limits are tested: the bytes received and the length announced, so an oversized reply
    // stops as soon as its length is known. An unknown length arrives as -1 and passes, leaving
    // the count of received bytes to catch it.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, transfer, reply, timeoutMs](qint64 got, qint64 total) {
        if (transfer->done) return;
        if (got > m_maxBody || total > m_maxBody) {
            // Set before the abort, because abort() emits finished at once and conclude then reads
            // this flag to tell an oversized reply from a cancelled one.
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        rearmOnProgress(transfer, timeoutMs);
    });
    if (call->upload) {
        // Every report counts as progress for the time-out, but one without a known total is kept
        // from the caller, who is likely to divide by it.
        connect(reply, &QNetworkReply::uploadProgress, this, [call, reply, timeoutMs](qint64 sent, qint64 total) {
            if (call->transfer->done) return;
            rearmOnProgress(call->transfer, timeoutMs);
            if (call->progress && total > 0) call->progress(sent, total);
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, call, reply] { finished(call, reply); });
    // A reply gone before it finished (its network released under it) ends the call as cancelled.
    connect(reply, &QObject::destroyed, this, [this, call] {
        // This also runs for a reply that finished normally and is deleted afterwards. Its ending
        // has been taken by then, so conclude drops the call.
        ReplyFacts facts;
        facts.error = QNetworkReply::OperationCanceledError;
        if (!m_closing) conclude(call, std::move(facts));
    });
    armTimeout(transfer, reply, timeoutMs);
    transfer->expire = expiry(call);
}

std::function<void()> CKHttpCommunicate::expiry(const std::shared_ptr<Call>& call)
{
    // The time-out ends the request at once, then stops the transfer, whose own end is dropped.
    return [self = QPointer<CKHttpCommunicate>(this), weak = std::weak_ptr<Call>(call)] {
        // The transfer belongs to the call and holds this function, so a strong pointer here would
        // be a cycle that keeps the call alive. If the call is gone there is nothing left to end.
        const std::shared_ptr<Call> call = weak.lock();
        if (!self || !call) return;
        // Copied first because conclude disarms the transfer and clears its abort.
        const std::function<void()> abort = call->transfer->abort;
        // Empty facts are enough: timedOut was set before this ran, and conclude tests that flag
        // ahead of all else.
        self->conclude(call, ReplyFacts{});
        if (abort) abort();
    };
}

// Gives the right to end a request to one caller. With first transfer T1, its first end finds T1
// open and clears it, so a second gets false. After again() the open transfer is T2, and a late
// end of T1 fails the comparison. Whoever gets false must not run callbacks.
bool CKHttpCommunicate::takeEnding(const std::shared_ptr<Call>& call)
{
    if (call->ending->open != call->transfer.get()) return false;
    call->ending->open = nullptr;
    return true;
}

// Sends a building call through the body thread, so that a large reply is not collected on the
// main thread. It shares encoding, headers, time-out and conclude with the ordinary route, but
// sets up by hand what the shared manager would do itself, above all the cookies.
void CKHttpCommunicate::sendForModel(const std::shared_ptr<Call>& call, const QString& method, QUrl url)
{
    QByteArray form = formEncode(call->params);
    const bool inQuery = method == QLatin1String("GET") || method == QLatin1String("DELETE");
    if (inQuery && !form.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        url.setQuery(existing.isEmpty() ? QString::fromLatin1(form) : existing + QLatin1Char('&') + QString::fromLatin1(form));
        // The parameters now stand in the address; cleared here, they are not sent a second time
        // as a body.
        form.clear();
    }
    QNetworkRequest request = buildRequest(url, *call);
    if (!inQuery) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The transfer thread's network keeps no cookies: the client's own go with the request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // A call with a session of its own had its cookie header written by buildRequest. Doing it
    // here as well would replace that with the cookies of today.
    if (!call->taken) {
        const QList<QNetworkCookie> cookies = m_manager->cookieStorage()->cookiesForUrl(url);
        if (!cookies.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    }

    const qint64 timeoutMs = m_manager->requestSerializer().timeoutIntervalMs;
    const std::shared_ptr<Transfer> transfer = call->transfer;
    QPointer<CKHttpCommunicate> self(this);
    CKHttpCommunicateBodyThread& bodies = CKHttpCommunicateBodyThread::shared();
    const std::weak_ptr<CKHttpCommunicateBodyThread::Job> job = bodies.start(
        request, method.toLatin1(), form, m_maxBody, [transfer, timeoutMs] { rearmOnProgress(transfer, timeoutMs); },
        [self, call](ReplyFacts&& facts) {
            if (!self) return;
            emit self->modelTransferEnded(facts.url);
            self->conclude(call, std::move(facts));
        });
    // Holds the job weakly, so a finished job can be freed while the call lives on; aborting then
    // does nothing.
    transfer->abort = [job] {
        if (const auto j = job.lock()) CKHttpCommunicateBodyThread::shared().abort(j);
    };
    // There is no reply object on this side to tie the time-out to, so it depends on the client
    // itself. Abort, context and expire are set before the time-out is armed.
    transfer->context = this;
    transfer->expire = expiry(call);
    armTimeout(transfer, timeoutMs);
}

void CKHttpCommunicate::finished(const std::shared_ptr<Call>& call, QNetworkReply* reply)
{
    ReplyFacts facts;
    // An aborted reply is already closed, and reading from it would bring a Qt warning and no
    // data.
    if (reply->isOpen()) facts.body = reply->readAll();
    bool hasStatus = false;
    facts.status = statusOf(reply, &hasStatus);
    facts.hasStatus = hasStatus;
    facts.error = reply->error();
    facts.contentType = reply->rawHeader(QByteArrayLiteral("Content-Type"));
    if (reply->hasRawHeader(kSecurityStatusHeader)) facts.securityStatus = reply->rawHeader(kSecurityStatusHeader);
    facts.setCookies = reply->header(QNetworkRequest::SetCookieHeader);
    facts.url = reply->url();
    // Deletion waits for the event loop because this runs inside one of the reply's own signals.
    // The facts are copies, so conclude no longer needs the reply.
    reply->deleteLater();
    conclude(call, std::move(facts));
}

// The one place where a finished transfer is judged. It takes the ending, stops the time-out,
// accepts cookies, derives a single error code and then passes the outcome to complete, either
// directly or after work on a thread. A code of 0 means success.
void CKHttpCommunicate::conclude(const std::shared_ptr<Call>& call, ReplyFacts&& facts)
{
    // Whichever end of the transfer comes first (its reply, the time-out, an abort, the
    // reply object gone) ends the request; every later one is dropped here.
    if (!takeEnding(call)) return;
    disarm(call->transfer);
    if (facts.tooLarge) call->transfer->tooLarge = true;

    // Cookies are taken whatever the status, but only within the same session. A call sent in
    // session 3 whose reply comes after a sign-out has raised the number to 4 leaves the jar
    // untouched.
    if (call->session == m_session && facts.setCookies.isValid())
        m_manager->cookieStorage()->setCookiesFromUrl(facts.setCookies.value<QList<QNetworkCookie>>(), facts.url);

    Outcome outcome;
    outcome.body = std::move(facts.body);
    const qint64 bodyLength = outcome.body.size();
    outcome.securityStatus = std::move(facts.securityStatus);

    const bool hasStatus = facts.hasStatus;
    const int status = facts.status;
    const QNetworkReply::NetworkError qtError = facts.error;
    const int httpStatus = hasStatus ? status : 0;
    // The tests below run from the most specific cause to the most general. The client's own stops
    // come first, as Qt shows them as cancellations. Qt numbers content errors from
    // ContentAccessDenied upwards, so a 404 is no transport error and falls to the status test;
    // ContentReSendError lies in that range too but is a lost connection, hence its separate
    // mention.
    int code = 0;
    if (call->transfer->timedOut) code = NetworkErrorCode::TimedOut;
    else if (call->transfer->tooLarge) code = NetworkErrorCode::DataLengthExceedsMaximum;
    else if (qtError != QNetworkReply::NoError
             && (qtError < QNetworkReply::ContentAccessDenied || qtError == QNetworkReply::ContentReSendError))
        code = transportErrorCode(qtError); // connection, TLS and proxy failures
    else if (hasStatus && !m_manager->responseSerializer().acceptsStatus(status)) code = NetworkErrorCode::BadServerResponse;
    else if (qtError == QNetworkReply::ProtocolUnknownError) code = NetworkErrorCode::UnsupportedURL;
    else if (qtError == QNetworkReply::ProtocolFailure || qtError == QNetworkReply::ProtocolInvalidOperationError)
        code = NetworkErrorCode::CannotParseResponse;
    else if (qtError != QNetworkReply::NoError) code = NetworkErrorCode::BadServerResponse;
    else if (hasStatus
             && !m_manager->responseSerializer().acceptsContentType(CKResponseSerializer::mimeTypeOf(facts.contentType),
                                                                    bodyLength))
        code = NetworkErrorCode::CannotDecodeContentData;
    // The path only: a query may carry what the member typed.
    qCDebug(lcApi, "%s: HTTP %d, %lld bytes%s", qPrintable(facts.url.path()), httpStatus, bodyLength,
            code != 0 ? qPrintable(QStringLiteral(", failed (%1)").arg(code)) : "");
    if (code != 0) {
        outcome.failed = true;
        outcome.error = makeError(code, httpStatus);
        outcome.body = QByteArray(); // released here; a failure's body is never read
    }

    if (!outcome.failed && call->build) {
        // The reply becomes the caller's model on a worker, whatever its size; the body
        // and the parsed tree are released there, so only the model comes back.
        auto shared = std::make_shared<Outcome>(std::move(outcome));
        // The worker gets a copy of build and works on the shared outcome alone. The call is used
        // again only in the completion that follows, so the two threads do not touch it together.
        Scheduler::shared().global(
            [shared, build = call->build] {
                QVariant parsed = parseReplyBody(shared->body);
                shared->body = QByteArray();
                shared->model = build(parsed);
            },
            [this, call, shared] { complete(call, *shared); });
        return;
    }
    if (!outcome.failed && call->success && outcome.body.size() > kParseOffMainThreadBytes) {
        // A large body is read on a worker so the screen stays responsive; the
        // overlay stays up and the callbacks come on the main thread as usual.
        auto shared = std::make_shared<Outcome>(std::move(outcome));
        // While the worker reads this body, a smaller reply that came later can complete first, so
        // callers can not count on callbacks arriving in the order of the replies.
        Scheduler::shared().global([shared] { shared->parsed = parseReplyBody(shared->body); },
                                   [this, call, shared] { complete(call, *shared); });
        return;
    }
    complete(call, outcome);
}

void CKHttpCommunicate::complete(const std::shared_ptr<Call>& call, const Outcome& outcome)
{
    --m_underWay;
    if (call->upload) uploadCompletionHandler(call, outcome);
    else requestCompletionHandler(call, outcome);
}

// Reads an object or array as JSON and everything else as text: {"a":1} gives a map, while ok and
// 12 give the strings "ok" and "12". It uses no state of the client, which lets the workers above
// call it.
QVariant CKHttpCommunicate::parseReplyBody(const QByteArray& body)
{
    if (std::optional<QVariant> parsed = JsonReader::readContainer(body)) return *parsed;
    // No JSON object or array: the body's text, when it is valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    // A stateless decoder also counts a character cut off at the end as an error. Such a body
    // gives an invalid QVariant, not a damaged string.
    if (decoder.hasError()) return QVariant();
    return text;
}

// The sign-out check comes before the callbacks on purpose. If the reply ends the session,
// m_session has moved on by the time finishCall compares it, and the cookie of the ended session
// is not stored again. The caller's callback still runs afterwards.
void CKHttpCommunicate::requestCompletionHandler(const std::shared_ptr<Call>& call, const Outcome& outcome)
{
    NetworkActivity::shared().setNetworkActivityIndicatorVisible(false);
    if (call->view) LoadingOverlay::removeFrom(call->view);
    QWidget* keyWindow = Application::shared().keyWindow();
    // The reply to a call of a session already ended here can not end the one in force.
    if (!call->taken) securityStatusLogout(outcome.securityStatus, keyWindow);
    NetworkActivity::shared().setNetworkActivityIndicatorVisible(false);
    finishCall(call, outcome, keyWindow);
}

void CKHttpCommunicate::uploadCompletionHandler(const std::shared_ptr<Call>& call, const Outcome& outcome)
{
    NetworkActivity::shared().setNetworkActivityIndicatorVisible(false);
    QWidget* keyWindow = Application::shared().keyWindow();
    // Same order as for plain requests: the session is settled before finishCall decides whether
    // to store cookies.
    if (!call->taken) securityStatusLogout(outcome.securityStatus, keyWindow);
    finishCall(call, outcome, keyWindow);
}

// Brings the request to the caller: a failure, a built model or a parsed reply, whichever callback
// fits. The one way out without a callback of the caller's, when it gave one, is the re-send,
// where the second attempt takes over that duty.
void CKHttpCommunicate::finishCall(const std::shared_ptr<Call>& call, const Outcome& outcome, QWidget* keyWindow)
{
    if (outcome.failed) {
        const int code = outcome.error.code;
        // A quiet call shows nothing: the screen it was made on may be gone.
        const bool quiet = call->taken != nullptr;
        if (code == NetworkErrorCode::TimedOut) {
            if (!quiet) HUDHelper::showError(QStringLiteral("请求超时"), keyWindow);
        } else if (code == NetworkErrorCode::CannotConnectToHost) {
            // A request refused while the base is the primary address switches hosts and tries
            // again. If the base is already the backup, it falls through to the failure callback,
            // without a message of the client's, and this is what ends the retries.
            if (_str != ServiceConfig::backupBase()) {
                // The request goes on at the backup host with all its callbacks: its outcome
                // there is the request's one outcome.
                switchToBackupHost();
                send(call->again());
                return;
            }
        } else if (!quiet) {
            HUDHelper::showError(QStringLiteral("网络异常"), keyWindow);
        }
        if (call->failure) call->failure(outcome.error);
        return;
    }
    if (call->built) {
        // Stored before the callback runs. A request sent from the callback first copies the
        // stored cookie into the jar, and it would otherwise bring back the value from before this
        // reply.
        if (call->session == m_session) storeSessionCookies();
        call->built(outcome.model);
        return;
    }
    if (call->success) {
        if (call->session == m_session) storeSessionCookies();
        // Large bodies arrive already parsed; the small ones are read here on the main thread.
        call->success(outcome.parsed ? *outcome.parsed : parseReplyBody(outcome.body));
    }
}

// ---- file download --------------------------------------------------------------

void CKHttpCommunicate::downloadFileWithURLString(const QString& urlString, ProgressFn downloadFileProgress,
                                                  DestinationFn setupFilePath, DownloadDoneFn downloadCompletionHandler)
{
    // An empty address ends here without any callback, so the caller hears nothing.
    if (urlString.isEmpty()) return;

    QNetworkRequest request{QUrl(urlString)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    // Data goes to a temporary file and not to memory. The handlers share ownership, and until
    // auto-removal is switched off below the file disappears with the last of them, which cleans
    // up after each failure.
    auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/rwa-download-XXXXXX"));
    const bool opened = file->open();
    auto transfer = std::make_shared<Transfer>();
    // A file that could not be opened counts as a failed write from the start; it is reported when
    // the reply finishes.
    auto writeFailed = std::make_shared<bool>(!opened);
    const qint64 timeoutMs = m_manager->requestSerializer().timeoutIntervalMs;

    QNetworkReply* reply = m_manager->network()->get(request);
    connect(reply, &QNetworkReply::readyRead, this, [reply, file, writeFailed] {
        if (!reply->isOpen()) return;
        // Read even after a failed write, so that the data does not pile up in the reply.
        const QByteArray chunk = reply->readAll();
        if (*writeFailed) return;
        if (file->write(chunk) != chunk.size()) {
            *writeFailed = true;
            // The flag is set first, since the abort ends the reply at once and the finished
            // handler needs the flag to report a write failure and not a cancellation.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, transfer, timeoutMs, progress = std::move(downloadFileProgress)](qint64 got, qint64 total) {
                if (transfer->done) return;
                rearmOnProgress(transfer, timeoutMs);
                if (progress) progress(got, total);
            });
    connect(reply, &QNetworkReply::finished, this,
            [reply, file, transfer, writeFailed, destination = std::move(setupFilePath),
             done = std::move(downloadCompletionHandler)] {
                if (transfer->done) return;
                disarm(transfer);
                // Picks up bytes that came in after the last readyRead; without this the end of
                // the file could be missing.
                const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
                if (!*writeFailed && !rest.isEmpty() && file->write(rest) != rest.size()) *writeFailed = true;

                bool hasStatus = false;
                const int status = statusOf(reply, &hasStatus);
                const QNetworkReply::NetworkError qtError = reply->error();
                int code = 0;
                // As with requests, the client's own reasons go before Qt's error, because both a
                // time-out and a failed write stop the reply by an abort.
                if (transfer->timedOut) code = NetworkErrorCode::TimedOut;
                else if (*writeFailed) code = NetworkErrorCode::CannotWriteToFile;
                else if (qtError != QNetworkReply::NoError && qtError < QNetworkReply::ContentAccessDenied)
                    code = transportErrorCode(qtError);
                else if ((hasStatus && (status < 200 || status > 299)) || qtError != QNetworkReply::NoError)
                    code = NetworkErrorCode::BadServerResponse;

                CKDownloadResponse response;
                response.url = reply->url();
                response.httpStatus = hasStatus ? status : 0;
                response.mimeType = CKResponseSerializer::mimeTypeOf(reply->rawHeader(QByteArrayLiteral("Content-Type")));
                // Without a Content-Length header the length is -1, which keeps "unknown" apart
                // from an empty file.
                response.expectedLength = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                                              ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                              : -1;
                reply->deleteLater();

                if (code != 0) {
                    if (done) done(QString(), makeError(code, response.httpStatus));
                    return;
                }
                // The destination is asked for once the transfer has succeeded, so it can choose a
                // path by the reply's type or status.
                const QString target = destination ? destination(response) : QString();
                // No path means the caller does not want the file: done gets an empty path and no
                // error, and the temporary file is removed with its object.
                if (target.isEmpty()) {
                    if (done) done(QString(), std::nullopt);
                    return;
                }
                // Buffered data must be on disk and the file closed before it is moved; some
                // systems refuse to rename an open file.
                file->flush();
                file->close();
                const QString temp = file->fileName();
                // From here on the file is moved or removed by hand, so its object must no longer
                // delete it.
                file->setAutoRemove(false);
                // QFile::rename and QFile::copy both refuse to overwrite, so an older file at the
                // target has to go first.
                if (QFile::exists(target)) QFile::remove(target);
                bool saved = QFile::rename(temp, target);
                if (!saved) {
                    // If the move fails, a copy is tried, and the temporary file is then removed
                    // whether or not the copy worked.
                    saved = QFile::copy(temp, target);
                    QFile::remove(temp);
                }
                if (!saved) {
                    if (done) done(QString(), makeError(NetworkErrorCode::CannotWriteToFile, response.httpStatus));
                    return;
                }
                if (done) done(target, std::nullopt);
            });
    // No expire is set for a download, so a time-out aborts the reply and the finished handler
    // above does the reporting.
    armTimeout(transfer, reply, timeoutMs);
}

} // namespace rwa
