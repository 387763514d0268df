/*
 * Plays the part of a push service on the local machine. Registration produces a random device
 * token, announced by a signal; once that token is handed back through registerDeviceToken, a
 * registration id is derived from it. Pushes come in as JSON, over a local socket or by direct
 * call, and are sorted by shape into in-app messages, registration ids and remote notifications.
 * The sending side lives here too, as a static call that passes one payload to a running app and
 * reads its answer.
 */
#include "platform/kits/PushKit.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/PrivateSocket.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Window.h"
#include "platform/core/LogCategories.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <unistd.h>

namespace rwa {

namespace {
PushKit* g_installed = nullptr;
}

PushKit& PushKit::shared()
{
    // Looked up on each call, so a reference kept from before an install still points to the
    // earlier implementation.
    return g_installed ? *g_installed : LocalPushKit::instance();
}

void PushKit::install(PushKit* impl)
{
    g_installed = impl;
}

LocalPushKit& LocalPushKit::instance()
{
    static LocalPushKit* kit = new LocalPushKit();
    return *kit;
}

LocalPushKit::~LocalPushKit()
{
    stopListening();
}

// Keeps the types even when no token will follow. The token arrives through the signal later, so a
// caller can still connect after this returns.
void LocalPushKit::registerForRemoteNotificationTypes(int types, const QStringList& categories)
{
    Q_UNUSED(categories);
    m_types = types;
    if (!systemGivesDeviceToken()) return;
    // The system answers with a device token on a later turn of the main queue.
    Scheduler::shared().async(
        [this] {
            // Checked again because things may have changed since the call was queued. After two
            // quick registrations, the second finds the token stored by the first, if it was
            // handed back in between, and makes no other.
            if (!systemGivesDeviceToken() || !m_deviceToken.isEmpty()) return;
            // The bytes start uninitialized because the loop writes all 32, each with a value from
            // 0 to 255.
            QByteArray token(32, Qt::Uninitialized);
            for (char& c : token) c = char(QRandomGenerator::system()->bounded(256));
            takeDeviceToken(token);
        },
        this);
}

// A later call replaces the earlier values, so an empty key also turns a set-up kit back to not
// set up.
void LocalPushKit::setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                                   bool apsForProduction, const QString& advertisingIdentifier)
{
    Q_UNUSED(advertisingIdentifier);
    Q_UNUSED(launchOptions);
    m_appKey = appKey;
    m_channel = channel;
    m_production = apsForProduction;
    m_setUp = !appKey.isEmpty(); // without its key the kit stays off
}

// Stores the token at once, even an empty one. An id is requested only while there is none, so a
// later token leaves an existing id as it is.
void LocalPushKit::registerDeviceToken(const QByteArray& deviceToken)
{
    m_deviceToken = deviceToken;
    if (!serviceGivesRegistrationId() || deviceToken.isEmpty() || !m_registrationId.isEmpty()) return;
    // The service's registration id, some time after the token: derived from it here.
    Scheduler::shared().async(
        [this, deviceToken] {
            // An id may have come by payload while this waited; that one is kept.
            if (!serviceGivesRegistrationId() || !m_registrationId.isEmpty()) return;
            // SHA-1 in hex is 40 characters, of which the first 19 become the id. The same token
            // thus gives the same id on every run.
            const QByteArray digest = QCryptographicHash::hash(deviceToken, QCryptographicHash::Sha1).toHex();
            takeRegistrationId(QString::fromLatin1(digest.left(19)));
        },
        this);
}

// There is no push service to tell that the app has handled a notification.
void LocalPushKit::handleRemoteNotification(const QVariantMap& userInfo)
{
    Q_UNUSED(userInfo);
}

void LocalPushKit::setBadge(int value)
{
    // Negative values become 0, so -3 clears the badge. The signal goes out even when the number
    // is unchanged.
    m_badge = std::max(0, value);
    emit badgeChanged(m_badge);
}

void LocalPushKit::scheduleLocalNotification(const QVariantMap& notification)
{
    m_local << notification;
}

void LocalPushKit::cancelAllLocalNotifications()
{
    m_local.clear();
}

void LocalPushKit::setLaunchNotification(const QVariantMap& userInfo)
{
    m_launchNotification = userInfo;
}

// Built anew from the stored payload on each call. The key is left out when there is none, so a
// normal launch gives an empty map.
QVariantMap LocalPushKit::launchOptions() const
{
    QVariantMap options;
    if (!m_launchNotification.isEmpty()) options.insert(launchOptionsRemoteNotificationKey(), m_launchNotification);
    return options;
}

// Only announces the token and doesn't store it. deviceToken() stays as it was until a listener
// passes the token to registerDeviceToken.
void LocalPushKit::takeDeviceToken(const QByteArray& token)
{
    emit didRegisterForRemoteNotifications(token);
}

void LocalPushKit::takeRegistrationId(const QString& registrationId)
{
    // Repeating the current id is silent. For a new one, the member is set before the signal, so
    // listeners that read registrationID() see the new value.
    if (registrationId == m_registrationId) return;
    m_registrationId = registrationId;
    emit registrationIdChanged(registrationId);
}

// The application state is set before the signal, because listeners read it to learn how the push
// found the app. A background delivery leaves the app in the background state afterwards.
void LocalPushKit::deliverRemote(const QVariantMap& userInfo, Delivery state)
{
    Application& app = Application::shared();
    switch (state) {
    case Delivery::Foreground:
        app.setApplicationState(Application::Active);
        emit remoteNotification(userInfo);
        break;
    case Delivery::OpenedFromOutside:
        // The member taps the notification: the app comes forward, hears of the push
        // while still inactive, then becomes active.
        app.setApplicationState(Application::Inactive);
        emit remoteNotification(userInfo);
        app.setApplicationState(Application::Active);
        break;
    case Delivery::Background:
        app.setApplicationState(Application::Background);
        emit remoteNotification(userInfo);
        break;
    }
}

void LocalPushKit::deliverInApp(const QString& content, const QVariantMap& extras)
{
    QVariantMap info;
    info.insert(QStringLiteral("content"), content);
    info.insert(QStringLiteral("extras"), extras);
    NotificationCenter::defaultCenter().post(inAppMessageNotification(), this, info);
}

// ---- payloads -------------------------------------------------------------------------

bool LocalPushKit::handlePayload(const QVariantMap& payload)
{
    if (payload.isEmpty()) return false;
    // The shapes are tried in a fixed order and the first key found decides. A payload with both
    // "inApp" and "remote" is handled as an in-app message only, and a malformed "inApp" is
    // refused rather than tried as something else.
    if (payload.contains(QStringLiteral("inApp"))) {
        const QVariant inApp = payload.value(QStringLiteral("inApp"));
        if (!isDictionary(inApp)) return false;
        const QVariantMap m = inApp.toMap();
        const QVariant extras = m.value(QStringLiteral("extras"));
        if (!isAbsent(extras) && !isDictionary(extras)) return false;
        const QVariant content = m.value(QStringLiteral("content"));
        // Missing content becomes an empty string and missing extras an empty map. Content that
        // isn't text is turned into text instead of being refused.
        deliverInApp(isAbsent(content) ? QString() : describe(content), extras.toMap());
        return true;
    }
    if (payload.contains(QStringLiteral("registrationId"))) {
        const QVariant id = payload.value(QStringLiteral("registrationId"));
        if (!isText(id)) return false;
        takeRegistrationId(id.toString());
        return true;
    }
    // Without a "remote" key the whole object is the notification, delivered in the foreground; a
    // "state" beside it is then not read as a delivery state.
    QVariantMap userInfo = payload;
    Delivery delivery = Delivery::Foreground;
    if (payload.contains(QStringLiteral("remote"))) {
        const QVariant remote = payload.value(QStringLiteral("remote"));
        if (!isDictionary(remote)) return false;
        userInfo = remote.toMap();
        // A missing state reads as an empty string and keeps the foreground default. An unknown
        // word is refused before anything is delivered.
        const QString state = payload.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("inactive") || state == QLatin1String("opened")) delivery = Delivery::OpenedFromOutside;
        else if (state == QLatin1String("background")) delivery = Delivery::Background;
        else if (!state.isEmpty() && state != QLatin1String("active")) return false;
    }
    deliverRemote(userInfo, delivery);
    return true;
}

bool LocalPushKit::handleJson(const QByteArray& json, QString* error)
{
    // Measured before parsing, so an oversized text costs no parse. Exactly 65536 bytes still
    // pass.
    if (json.size() > kMaxPayloadBytes) {
        if (error) *error = QStringLiteral("payload too large");
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = QStringLiteral("not a JSON object");
        return false;
    }
    // An empty object is valid JSON but ends here, since handlePayload refuses an empty map.
    if (!handlePayload(doc.object().toVariantMap())) {
        if (error) *error = QStringLiteral("payload of an unknown shape");
        return false;
    }
    return true;
}

// ---- local socket ---------------------------------------------------------------------

QString LocalPushKit::socketPath(QString* why)
{
    return PrivateSocket::pathFor(QStringLiteral("rwa-push"), "RWA_PUSH_SOCKET", why);
}

// Calling it again while listening changes nothing and succeeds. m_server is set only after a
// successful listen, so a failure leaves no half-open server behind.
bool LocalPushKit::listen(QString* why)
{
    if (m_server && m_server->isListening()) return true;
    QString problem;
    // A null problem means none was found. The reason from finding the path comes first; the place
    // itself is examined only when that step gave no reason.
    const QString path = socketPath(&problem);
    // A place another user has a hand in is never used: pushes from the command line are off.
    if (problem.isNull()) problem = PrivateSocket::problemWith(path);
    if (!problem.isNull()) {
        if (why) *why = problem;
        return false;
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption); // only this user may send pushes
    if (!server->listen(path)) {
        // A socket file left by an app that ended without cleaning up: take it over,
        // unless another app still answers on it.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.abort();
            delete server;
            if (why) *why = QStringLiteral("another app takes the pushes at %1").arg(path);
            return false;
        }
        // The leftover file has to go before the second attempt, since the address counts as taken
        // while it exists.
        QLocalServer::removeServer(path);
        if (!server->listen(path)) {
            delete server;
            if (why) *why = QStringLiteral("cannot listen at %1").arg(path);
            return false;
        }
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &LocalPushKit::acceptConnections);
    return true;
}

void LocalPushKit::stopListening()
{
    if (m_server) {
        m_server->close();
        // Deletion waits for the event loop, so stopping from within one of the server's own
        // signals doesn't destroy it in the middle of the call. Clearing the pointer makes
        // isListening() false at once.
        m_server->deleteLater();
    }
    m_server = nullptr;
}

bool LocalPushKit::isListening() const
{
    return m_server && m_server->isListening();
}

void LocalPushKit::acceptConnections()
{
    // Only this user sends pushes: anyone else is dropped unread.
    while (QLocalSocket* socket = PrivateSocket::nextFromThisUser(m_server, "a push", lcPush())) {
        // The buffer and the flag are shared by the handlers below, which outlive this loop pass.
        // The flag lets a connection be answered only once, whether by a result, the size limit or
        // the timeout.
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        auto finish = [this, socket, buffer, answered] {
            if (*answered) return;
            *answered = true;
            QString error;
            const bool ok = handleJson(buffer->trimmed(), &error);
            socket->write(ok ? QByteArray("ok\n") : ("error: " + error.toUtf8() + "\n"));
            socket->flush();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, answered, finish] {
            if (*answered) return;
            buffer->append(socket->readAll());
            // The data may come in several pieces, so the limit is checked on the running total,
            // before a line break is looked for.
            if (buffer->size() > kMaxPayloadBytes) {
                *answered = true;
                socket->write("error: payload too large\n");
                socket->disconnectFromServer();
                return;
            }
            // One payload per connection, ended by a line break (or by closing the write side).
            if (buffer->contains('\n')) finish();
        });
        // Nothing more than a payload is awaited: drop a connection that says nothing for long.
        Scheduler::shared().after(
            5000,
            [socket, answered] {
                if (!*answered) socket->abort();
            },
            socket);
    }
}

bool LocalPushKit::sendToRunningApp(const QByteArray& json, QString* error, int timeoutMs)
{
    QByteArray line = json;
    // A line break would end the payload early at the receiver. Valid JSON has raw line breaks
    // only between tokens, where a space means the same, so the content is unchanged.
    line.replace('\n', ' ');
    QByteArray answer;
    QString why;
    const QString path = socketPath(&why);
    if (path.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    switch (LocalLine::exchange(path, line, timeoutMs, 0, &answer, &why)) {
    case LocalLine::Result::NotListening:
        why = QStringLiteral("no running app listens on %1").arg(path);
        break;
    // Keeps the reason the exchange itself wrote into why.
    case LocalLine::Result::Refused:
        break;
    case LocalLine::Result::TooLong:
    case LocalLine::Result::NotWritten:
        why = QStringLiteral("could not send the payload");
        break;
    case LocalLine::Result::Answered:
        // Only the exact answer "ok" counts as success; other text, such as "error: payload too
        // large", is passed on as the reason.
        if (answer == "ok") return true;
        why = answer.isEmpty() ? QStringLiteral("no answer from the app") : QString::fromUtf8(answer);
        break;
    }
    if (error) *error = why;
    return false;
}

} // namespace rwa
