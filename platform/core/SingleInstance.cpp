#include "platform/core/SingleInstance.h"

#include "platform/core/PrivateSocket.h"
#include "platform/core/Scheduler.h"
#include "platform/core/LogCategories.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rwa {

namespace {
constexpr int kSilentConnectionMs = 5000; // a connection that sends nothing is dropped
// How often a start asks again while the app that has the name does not listen yet.
constexpr int kAskAgainMs = 10;

// Why the socket has no place: what is wrong with the runtime folder.
QString noPlaceReason()
{
    QString why;
    SingleInstance::defaultPath(&why);
    return why.isEmpty() ? QStringLiteral("there is no private runtime folder for the socket") : why;
}
} // namespace

SingleInstance::SingleInstance(const QString& path, QObject* parent) : QObject(parent), m_path(path)
{}

SingleInstance::~SingleInstance()
{
    if (m_server) m_server->close();
    if (m_lock >= 0) {
        // The name goes with the file (a start waiting on it then takes it anew).
        ::unlink(QFile::encodeName(lockPath()).constData());
        ::close(m_lock);
    }
}

QString SingleInstance::defaultPath(QString* why)
{
    return PrivateSocket::pathFor(QStringLiteral("rwa-app"), "RWA_INSTANCE_SOCKET", why);
}

bool SingleInstance::isRunning() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments, QString* error, int timeoutMs, Listening listening)
{
    if (isRunning()) return Role::Running;
    // A place another user has (or could have) a hand in is never used: the app runs
    // alone rather than hand its arguments to, or take the name from, someone else.
    QString problem = m_path.isEmpty() ? noPlaceReason() : PrivateSocket::problemWith(m_path);
    if (!problem.isNull()) {
        if (error) *error = problem;
        return Role::Alone;
    }
    if (!holdsName()) {
        // First ask: an app that answers has the name. Nobody answering, the name is
        // taken with the lock; held elsewhere, its holder is starting and will listen.
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            LocalLine::Result result = LocalLine::Result::NotListening;
            if (sendOnce(arguments, error, int(deadline.remainingTime()), &result)) return Role::HandedOver;
            if (result == LocalLine::Result::Refused) return Role::Alone;
            if (result != LocalLine::Result::NotListening) return Role::Failed; // an app answers but did not take them
            QString why;
            if (takeName(&why)) break;
            if (!why.isNull()) {
                if (error) *error = why;
                return Role::Failed;
            }
            if (deadline.hasExpired()) {
                if (error) *error = QStringLiteral("the running app does not answer on %1").arg(m_path);
                return Role::Failed;
            }
            QThread::msleep(kAskAgainMs);
        }
    }
    if (listening == Listening::Later) return Role::Running;
    return listenForLaterStarts(error) ? Role::Running : Role::Failed;
}

bool SingleInstance::listenForLaterStarts(QString* error)
{
    if (isRunning()) return true;
    if (!holdsName()) {
        if (error) *error = QStringLiteral("the name at %1 is not this app's").arg(m_path);
        return false;
    }
    if (listen()) return true;
    if (error) *error = QStringLiteral("could not listen on %1").arg(m_path);
    return false;
}

bool SingleInstance::takeName(QString* why)
{
    if (holdsName()) return true;
    const QByteArray path = QFile::encodeName(lockPath());
    // The holder removes the file as it lets the name go: a lock taken on a file that is
    // no longer at the path (removed, or made anew, meanwhile) is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            *why = QStringLiteral("the lock %1 cannot be opened (%2)").arg(lockPath(), QString::fromLocal8Bit(::strerror(errno)));
            return false;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            ::close(fd);
            *why = QStringLiteral("the lock %1 is not a file of this user's").arg(lockPath());
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int failure = errno;
            ::close(fd);
            if (failure != EWOULDBLOCK)
                *why = QStringLiteral("the lock %1 cannot be taken (%2)")
                           .arg(lockPath(), QString::fromLocal8Bit(::strerror(failure)));
            return false;
        }
        struct stat atPath {};
        if (::lstat(path.constData(), &atPath) == 0 && atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino) {
            m_lock = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool SingleInstance::nameHeldElsewhere() const
{
    if (holdsName()) return false;
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool SingleInstance::listen()
{
    // Nothing answered at the path, and what is there is this user's own: a socket file
    // left by an app that ended without cleaning up is removed.
    if (!PrivateSocket::problemWith(m_path).isNull()) return false;
    QLocalServer::removeServer(m_path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption); // only this user may connect
    if (!server->listen(m_path)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::handOver(const QStringList& arguments, QString* error, int timeoutMs)
{
    if (m_path.isEmpty()) {
        if (error) *error = noPlaceReason();
        return false;
    }
    return send(arguments, error, timeoutMs);
}

LocalLine::Result LocalLine::exchange(const QString& path, const QByteArray& line, int timeoutMs, qint64 maxBytes,
                                      QByteArray* answer, QString* why)
{
    if (QString problem = PrivateSocket::problemWith(path); !problem.isNull()) {
        if (why) *why = problem;
        return Result::Refused;
    }
    // Nothing at the path: nobody listens there (asked without a socket of our own).
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT) return Result::NotListening;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return Result::NotListening;
    // Whoever listens there must be this user: nothing is handed to anyone else.
    if (!PrivateSocket::peerIsThisUser(socket.socketDescriptor(), why)) {
        socket.abort();
        return Result::Refused;
    }
    if (maxBytes > 0 && line.size() > maxBytes) return Result::TooLong;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Result::NotWritten;
    QByteArray received;
    while (!received.contains('\n') && socket.waitForReadyRead(timeoutMs)) received += socket.readAll();
    if (answer) *answer = received.trimmed();
    return Result::Answered;
}

bool SingleInstance::send(const QStringList& arguments, QString* error, int timeoutMs)
{
    // An app that has the name but does not listen yet is starting: it is asked again.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        LocalLine::Result result = LocalLine::Result::NotListening;
        const bool sent = sendOnce(arguments, error, int(deadline.remainingTime()), &result);
        if (sent || result != LocalLine::Result::NotListening || deadline.hasExpired() || !nameHeldElsewhere()) return sent;
        QThread::msleep(kAskAgainMs);
    }
}

bool SingleInstance::sendOnce(const QStringList& arguments, QString* error, int timeoutMs, LocalLine::Result* outcome)
{
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    QByteArray answer;
    QString why;
    const LocalLine::Result result = LocalLine::exchange(m_path, message, timeoutMs, kMaxMessageBytes, &answer, &why);
    if (outcome) *outcome = result;
    switch (result) {
    case LocalLine::Result::NotListening:
        why = QStringLiteral("no running app answers on %1").arg(m_path);
        break;
    case LocalLine::Result::Refused:
        break;
    case LocalLine::Result::TooLong:
        why = QStringLiteral("the arguments are too long");
        break;
    case LocalLine::Result::NotWritten:
        why = QStringLiteral("could not hand over the arguments");
        break;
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
    // Only this user may hand over arguments: anyone else is dropped unread.
    while (QLocalSocket* socket = PrivateSocket::nextFromThisUser(m_server, "a hand-over", lcInstance())) {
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
        Scheduler::shared().after(
            kSilentConnectionMs,
            [socket, answered] {
                if (!*answered) socket->abort();
            },
            socket);
    }
}

} // namespace rwa
