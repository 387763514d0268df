#pragma once
// One running app per user. The first start becomes the running instance and listens
// on a local socket in the user's runtime folder (see PrivateSocket); a later start
// hands its command-line arguments to it (argumentsReceived) and ends, so that the
// running window comes forward and everything sent from the command line (e.g. pushes)
// reaches one receiver. Each end checks that the other runs as the same user; when the
// socket's place is not the user's alone, the app runs alone (Role::Alone) and says why.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace rwa {

// The client half of a one-line exchange over a local socket: connects to the socket at
// `path`, writes `line` and a newline, and reads the answer line. A line longer than
// `maxBytes` (0: no limit) is not written. Nothing is written to a socket whose place
// or listener is not this user's (Refused, the reason in *why).
struct LocalLine {
    enum class Result { NotListening, Refused, TooLong, NotWritten, Answered };
    static Result exchange(const QString& path, const QByteArray& line, int timeoutMs, qint64 maxBytes, QByteArray* answer,
                           QString* why = nullptr);
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Alone: runs without taking or handing over anything (the reason in the error).
    enum class Role { Running, HandedOver, Alone, Failed };
    static constexpr qint64 kMaxMessageBytes = 256 * 1024;

    // "<runtime folder>/rwa-app"; RWA_INSTANCE_SOCKET names another (an absolute path,
    // or a name in the runtime folder). Empty when there is no private runtime folder.
    static QString defaultPath(QString* why = nullptr);

    // `path` is the socket's absolute path (see defaultPath); empty: there is none.
    explicit SingleInstance(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or hands `arguments` to the one already running
    // and waits for its receipt. Alone: the socket's place or the app answering there is
    // not this user's, and neither is done; Failed: neither either (the reason in *error).
    Role start(const QStringList& arguments, QString* error = nullptr, int timeoutMs = 3000);
    bool isRunning() const;
    QString path() const { return m_path; }
    // Only hands `arguments` to the running instance (never becomes it); false with the reason.
    bool handOver(const QStringList& arguments, QString* error = nullptr, int timeoutMs = 3000);

signals:
    // A later start handed over its arguments (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    bool listen();
    // Hands the arguments over; *outcome tells how far the exchange went.
    bool send(const QStringList& arguments, QString* error, int timeoutMs, LocalLine::Result* outcome);
    void acceptConnections();

    QString m_path;
    QPointer<QLocalServer> m_server;
};

} // namespace rwa
