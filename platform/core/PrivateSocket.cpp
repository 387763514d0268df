/*
 * Works out where a local socket lives and checks who can reach it. pathFor turns a name into a
 * path under runtimeFolder, problemWith examines that path before use, and nextFromThisUser takes
 * connections from a server and hands on those that pass peerIsThisUser. The path checks report a
 * problem as text, where a null string means there is none. Ownership is compared with the
 * effective uid throughout.
 */
#include "platform/core/PrivateSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rwa {

namespace {

// Why the folder at `path` is not this user's alone.
QString folderProblem(const QString& path)
{
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link is refused even when it leads to a folder
    // of this user's.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("the folder %1 cannot be examined").arg(path);
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(path);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("the folder %1 belongs to another user (uid %2)").arg(path).arg(st.st_uid);
    // Any permission bit for group or others is enough: mode 0750 leaves 0050 here and is reported
    // as 750, while 0700 leaves nothing.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("the folder %1 is open to other users (mode %2)").arg(path, QString::number(st.st_mode & 07777, 8));
    return QString();
}

} // namespace

QString PrivateSocket::runtimeFolder(QString* why)
{
    // Qt makes the folder (mode 0700) when it is missing, and gives none when the one it
    // finds is not the user's with that mode. Without XDG_RUNTIME_DIR its stand-in is
    // "<temp>/runtime-<user>", made here the same way without Qt's warning on every start.
    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    } else {
        const passwd* user = ::getpwuid(::geteuid());
        // A uid without an account name falls back to its number, so uid 1000 would get a folder
        // ending in "runtime-1000".
        const QString name = user && user->pw_name ? QFile::decodeName(user->pw_name) : QString::number(::geteuid());
        folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
        ::mkdir(QFile::encodeName(folder).constData(), 0700); // an existing one is examined below
    }
    QString problem = folder.isEmpty() ? QStringLiteral("there is no runtime folder of this user's own") : folderProblem(folder);
    if (!problem.isNull()) {
        if (why) *why = problem;
        return QString();
    }
    return folder;
}

QString PrivateSocket::pathFor(const QString& name, const char* overrideVariable, QString* why)
{
    QString chosen = name;
    if (overrideVariable) {
        const QString configured = qEnvironmentVariable(overrideVariable);
        if (!configured.isEmpty()) chosen = configured;
    }
    // An absolute path skips the runtime folder and is not examined here; problemWith is what
    // checks the folder it lies in.
    if (QDir::isAbsolutePath(chosen)) return QDir::cleanPath(chosen);
    const QString folder = runtimeFolder(why);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(chosen);
}

QString PrivateSocket::problemWith(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("no place for the socket");
    const QString folder = QFileInfo(path).absolutePath();
    if (QString problem = folderProblem(folder); !problem.isNull()) return problem;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        // Nothing there yet is fine, since a server may still create the socket. Any other failure
        // means the owner is unknown, so the path is refused.
        if (errno == ENOENT) return QString();
        return QStringLiteral("%1 cannot be examined").arg(path);
    }
    if (st.st_uid != ::geteuid()) return QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(st.st_uid);
    return QString();
}

bool PrivateSocket::peerIsThisUser(qintptr fd, QString* why)
{
    // The kernel supplies these credentials, so the other process has no part in stating its own
    // uid.
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer)) {
        if (why) *why = QStringLiteral("the other end of the socket cannot be identified");
        return false;
    }
    // Root is refused as well, unless this process itself runs as root.
    if (peer.uid != ::geteuid()) {
        if (why) *why = QStringLiteral("the other end of the socket runs as another user (uid %1)").arg(peer.uid);
        return false;
    }
    return true;
}

QLocalSocket* PrivateSocket::nextFromThisUser(QLocalServer* server, const char* what, const QLoggingCategory& category)
{
    // Refused connections are dropped and the loop goes on, so one from another user does not hold
    // up a valid one queued behind it.
    while (server && server->hasPendingConnections()) {
        QLocalSocket* socket = server->nextPendingConnection();
        if (!socket) break;
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QString who;
        if (peerIsThisUser(socket->socketDescriptor(), &who)) return socket;
        qCWarning(category, "%s was refused: %s", what, qPrintable(who));
        socket->abort();
        // Deletion may already have been requested through the disconnected signal; Qt still
        // deletes the object only once.
        socket->deleteLater();
    }
    return nullptr;
}

} // namespace rwa
