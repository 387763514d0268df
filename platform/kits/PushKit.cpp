#include "platform/kits/PushKit.h"

#include "platform/core/SingleInstance.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Window.h"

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

PushKit& PushKit::shared()
{
    static PushKit* kit = new PushKit();
    return *kit;
}

PushKit::PushKit() = default;

void PushKit::registerForRemoteNotificationTypes(int types, const QStringList& categories)
{
    Q_UNUSED(categories);
    m_types = types;
    if (!m_automatic) return;
    // The system answers with a device token on a later turn of the main queue.
    Scheduler::shared().async([this] {
        if (!m_automatic || !m_deviceToken.isEmpty()) return;
        QByteArray token(32, Qt::Uninitialized);
        for (char& c : token) c = char(QRandomGenerator::system()->bounded(256));
        simulateDeviceToken(token);
    }, this);
}

void PushKit::setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                              bool apsForProduction, const QString& advertisingIdentifier)
{
    Q_UNUSED(advertisingIdentifier);
    m_setupLaunchOptions = launchOptions;
    m_appKey = appKey;
    m_channel = channel;
    m_production = apsForProduction;
    m_setUp = true;
}

void PushKit::registerDeviceToken(const QByteArray& deviceToken)
{
    m_deviceToken = deviceToken;
    if (!m_automatic || deviceToken.isEmpty() || !m_registrationId.isEmpty()) return;
    // The service's registration id, some time after the token: derived from it here.
    Scheduler::shared().async([this, deviceToken] {
        if (!m_automatic || !m_registrationId.isEmpty()) return;
        const QByteArray digest = QCryptographicHash::hash(deviceToken, QCryptographicHash::Sha1).toHex();
        simulateRegistrationId(QString::fromLatin1(digest.left(19)));
    }, this);
}

void PushKit::handleRemoteNotification(const QVariantMap& userInfo) { m_handled << userInfo; }

void PushKit::setBadge(int value)
{
    m_badge = std::max(0, value);
    emit badgeChanged(m_badge);
}

void PushKit::scheduleLocalNotification(const QVariantMap& notification) { m_local << notification; }

void PushKit::cancelAllLocalNotifications() { m_local.clear(); }

void PushKit::setLaunchNotification(const QVariantMap& userInfo) { m_launchNotification = userInfo; }

QVariantMap PushKit::launchOptions() const
{
    QVariantMap options;
    if (!m_launchNotification.isEmpty()) options.insert(launchOptionsRemoteNotificationKey(), m_launchNotification);
    return options;
}

void PushKit::simulateDeviceToken(const QByteArray& token) { emit didRegisterForRemoteNotifications(token); }

void PushKit::simulateRegistrationId(const QString& registrationId)
{
    if (registrationId == m_registrationId) return;
    m_registrationId = registrationId;
    emit registrationIdChanged(registrationId);
}

void PushKit::deliverRemote(const QVariantMap& userInfo, Delivery state)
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

void PushKit::deliverInApp(const QString& content, const QVariantMap& extras)
{
    QVariantMap info;
    info.insert(QStringLiteral("content"), content);
    info.insert(QStringLiteral("extras"), extras);
    NotificationCenter::defaultCenter().post(inAppMessageNotification(), this, info);
}

void PushKit::reset()
{
    m_types = 0;
    m_setUp = false;
    m_appKey.clear();
    m_channel.clear();
    m_production = false;
    m_setupLaunchOptions.clear();
    m_deviceToken.clear();
    m_registrationId.clear();
    m_handled.clear();
    m_badge = 0;
    m_local.clear();
    m_launchNotification.clear();
    m_automatic = true;
}

// ---- payloads -------------------------------------------------------------------------

bool PushKit::handlePayload(const QVariantMap& payload)
{
    if (payload.isEmpty()) return false;
    if (payload.contains(QStringLiteral("inApp"))) {
        const QVariant inApp = payload.value(QStringLiteral("inApp"));
        if (!isDictionary(inApp)) return false;
        const QVariantMap m = inApp.toMap();
        const QVariant extras = m.value(QStringLiteral("extras"));
        if (!isAbsent(extras) && !isDictionary(extras)) return false;
        const QVariant content = m.value(QStringLiteral("content"));
        deliverInApp(isAbsent(content) ? QString() : describe(content), extras.toMap());
        return true;
    }
    if (payload.contains(QStringLiteral("registrationId"))) {
        const QVariant id = payload.value(QStringLiteral("registrationId"));
        if (!isText(id)) return false;
        simulateRegistrationId(id.toString());
        return true;
    }
    QVariantMap userInfo = payload;
    Delivery delivery = Delivery::Foreground;
    if (payload.contains(QStringLiteral("remote"))) {
        const QVariant remote = payload.value(QStringLiteral("remote"));
        if (!isDictionary(remote)) return false;
        userInfo = remote.toMap();
        const QString state = payload.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("inactive") || state == QLatin1String("opened")) delivery = Delivery::OpenedFromOutside;
        else if (state == QLatin1String("background")) delivery = Delivery::Background;
        else if (!state.isEmpty() && state != QLatin1String("active")) return false;
    }
    deliverRemote(userInfo, delivery);
    return true;
}

bool PushKit::handleJson(const QByteArray& json, QString* error)
{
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
    if (!handlePayload(doc.object().toVariantMap())) {
        if (error) *error = QStringLiteral("payload of an unknown shape");
        return false;
    }
    return true;
}

// ---- local socket ---------------------------------------------------------------------

QString PushKit::socketName()
{
    const QString configured = qEnvironmentVariable("RWA_PUSH_SOCKET");
    if (!configured.isEmpty()) return configured;
    return SingleInstance::userSocketName(QStringLiteral("rwa-push-"));
}

bool PushKit::listen()
{
    if (m_server && m_server->isListening()) return true;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption); // only this user may send pushes
    if (!server->listen(socketName())) {
        // A socket file left by an app that ended without cleaning up: take it over,
        // unless another app still answers on it.
        QLocalSocket probe;
        probe.connectToServer(socketName());
        if (probe.waitForConnected(200)) {
            probe.abort();
            delete server;
            return false;
        }
        QLocalServer::removeServer(socketName());
        if (!server->listen(socketName())) {
            delete server;
            return false;
        }
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &PushKit::acceptConnections);
    return true;
}

void PushKit::stopListening()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
    }
    m_server = nullptr;
}

bool PushKit::isListening() const { return m_server && m_server->isListening(); }

void PushKit::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket) break;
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
            if (buffer->size() > kMaxPayloadBytes) {
                *answered = true;
                socket->write("error: payload too large\n");
                socket->disconnectFromServer();
                return;
            }
            // One payload per connection, ended by a line break (or by closing the write side).
            if (buffer->contains('\n')) finish();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Nothing more than a payload is awaited: drop a connection that says nothing for long.
        Scheduler::shared().after(5000, [socket, answered] {
            if (!*answered) socket->abort();
        }, socket);
    }
}

bool PushKit::sendToRunningApp(const QByteArray& json, QString* error, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(timeoutMs)) {
        if (error) *error = QStringLiteral("no running app listens on %1").arg(socketName());
        return false;
    }
    QByteArray line = json;
    line.replace('\n', ' ');
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) {
        if (error) *error = QStringLiteral("could not send the payload");
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
    answer = answer.trimmed();
    if (answer == "ok") return true;
    if (error) *error = answer.isEmpty() ? QStringLiteral("no answer from the app") : QString::fromUtf8(answer);
    return false;
}

} // namespace rwa
