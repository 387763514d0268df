#include "platform/core/SingleInstance.h"

#include "platform/core/Scheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <memory>
#include <unistd.h>

namespace rwa {

namespace {
constexpr int kSilentConnectionMs = 5000; // a connection that sends nothing is dropped
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server) m_server->close();
}

QString SingleInstance::userSocketName(const QString& prefix)
{
    QString user = qEnvironmentVariable("USER");
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    if (user.isEmpty()) user = QString::number(::getuid());
    return prefix + user;
}

QString SingleInstance::defaultName()
{
    const QString configured = qEnvironmentVariable("RWA_INSTANCE_SOCKET");
    return configured.isEmpty() ? userSocketName(QStringLiteral("rwa-app-")) : configured;
}

bool SingleInstance::isRunning() const { return m_server && m_server->isListening(); }

SingleInstance::Role SingleInstance::start(const QStringList& arguments, QString* error, int timeoutMs)
{
    if (isRunning()) return Role::Running;
    // First ask: listening with access options puts a new socket file over an existing
    // one, so the name is only taken when nothing answers on it. Twice: a start that
    // ends between our failed hand-over and our listening frees the name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reached = false;
        if (send(arguments, error, timeoutMs, &reached)) return Role::HandedOver;
        if (reached) return Role::Failed; // an app answers but did not take the arguments
        if (listen()) return Role::Running;
    }
    return Role::Failed;
}

bool SingleInstance::listen()
{
    // Nothing answered on the name: a socket file left by an app that ended without
    // cleaning up is removed.
    QLocalServer::removeServer(m_name);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption); // only this user may connect
    if (!server->listen(m_name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::handOver(const QStringList& arguments, QString* error, int timeoutMs)
{
    return send(arguments, error, timeoutMs, nullptr);
}

LocalLine::Result LocalLine::exchange(const QString& name, const QByteArray& line, int timeoutMs, qint64 maxBytes,
                                     QByteArray* answer)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return Result::NotListening;
    if (maxBytes > 0 && line.size() > maxBytes) return Result::TooLong;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Result::NotWritten;
    QByteArray received;
    while (!received.contains('\n') && socket.waitForReadyRead(timeoutMs)) received += socket.readAll();
    if (answer) *answer = received.trimmed();
    return Result::Answered;
}

bool SingleInstance::send(const QStringList& arguments, QString* error, int timeoutMs, bool* reached)
{
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    QByteArray answer;
    const LocalLine::Result result = LocalLine::exchange(m_name, message, timeoutMs, kMaxMessageBytes, &answer);
    if (reached) *reached = result != LocalLine::Result::NotListening;
    QString why;
    switch (result) {
    case LocalLine::Result::NotListening: why = QStringLiteral("no running app answers on %1").arg(m_name); break;
    case LocalLine::Result::TooLong: why = QStringLiteral("the arguments are too long"); break;
    case LocalLine::Result::NotWritten: why = QStringLiteral("could not hand over the arguments"); break;
    case LocalLine::Result::Answered:
        if (answer == "ok") return true;
        why = QStringLiteral("the running app did not take the arguments");
        break;
    }
    if (error) *error = why;
    return false;
}

void SingleInstance::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket) break;
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, answered] {
            if (*answered) return;
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0 && buffer->size() <= kMaxMessageBytes) return;
            *answered = true;
            const QJsonDocument doc = end < 0 ? QJsonDocument() : QJsonDocument::fromJson(buffer->left(end));
            QStringList arguments;
            bool ok = doc.isArray();
            for (const QJsonValue& v : doc.array()) {
                if (!v.isString()) ok = false;
                arguments << v.toString();
            }
            socket->write(ok ? "ok\n" : "error\n");
            socket->flush();
            socket->disconnectFromServer();
            if (ok) emit argumentsReceived(arguments);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        Scheduler::shared().after(kSilentConnectionMs, [socket, answered] {
            if (!*answered) socket->abort();
        }, socket);
    }
}

} // namespace rwa
