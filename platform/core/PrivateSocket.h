#pragma once
// Local sockets that only this user can reach: the single-instance socket and the push
// kit's command-line socket. Each lives by absolute path in the user's runtime folder
// (QStandardPaths::RuntimeLocation, which must belong to the user with mode 0700), and
// both ends check the other's uid (SO_PEERCRED) before handing anything over. A socket
// or file there that belongs to another user is never used, connected to or removed.
#include <QLoggingCategory>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace rwa {

struct PrivateSocket {
    // The user's runtime folder, or empty (with the reason in *why) when there is none
    // this user alone owns and may enter.
    static QString runtimeFolder(QString* why = nullptr);
    // Where the socket `name` lives: the environment variable `overrideVariable`, when
    // set, names another (an absolute path, or a name in the runtime folder); empty with
    // the reason when there is no private runtime folder.
    static QString pathFor(const QString& name, const char* overrideVariable, QString* why = nullptr);
    // Why the socket at `path` may not be used, or a null text when it may: its folder
    // must belong to this user and be closed to everyone else, and a file already there
    // must be this user's too.
    static QString problemWith(const QString& path);
    // Whether the process at the other end of the connected local socket `fd` runs as
    // this user; when not, *why says who it is.
    static bool peerIsThisUser(qintptr fd, QString* why = nullptr);
    // The next waiting connection on `server` whose other end runs as this user, or null
    // when no more wait. Anyone else's connection is dropped unread, with a warning that
    // `what` ("a push", "a hand-over") was refused, under `category`. A socket handed out deletes itself
    // once it is disconnected.
    static QLocalSocket* nextFromThisUser(QLocalServer* server, const char* what, const QLoggingCategory& category);
};

} // namespace rwa
