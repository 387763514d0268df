#pragma once
// One running app per user. The first start becomes the running instance and listens
// on a local socket in the user's runtime folder (see PrivateSocket); a later start
// hands its command-line arguments to it (argumentsReceived) and ends, so that the
// running window comes forward and everything sent from the command line (e.g. pushes)
// reaches one receiver. Which start runs is settled by a lock on a file beside the
// socket (one holder at a time; the kernel lets it go with its process). Each end checks
// that the other runs as the same user; when the socket's place is not the user's alone,
// the app runs alone (Role::Alone) and says why.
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
    // How long a start or a hand-over waits for the running app to take its arguments.
    static constexpr int kHandOverTimeoutMs = 3000;

    // "<runtime folder>/rwa-app"; RWA_INSTANCE_SOCKET names another (an absolute path,
    // or a name in the runtime folder). Empty when there is no private runtime folder.
    static QString defaultPath(QString* why = nullptr);

    // `path` is the socket's absolute path (see defaultPath); empty: there is none.
    explicit SingleInstance(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // When the running instance opens its socket: at once, or once listenForLaterStarts()
    // is called (a start that comes meanwhile waits for it, up to its time-out).
    enum class Listening { Now, Later };

    // Becomes the running instance, or hands `arguments` to the one already running
    // and waits for its receipt. Alone: the socket's place or the app answering there is
    // not this user's, and neither is done; Failed: neither either (the reason in *error).
    // The name is a lock on a file beside the socket, held for this object's life: of two
    // starts at the same moment one runs, and the other hands over once it listens.
    Role start(const QStringList& arguments, QString* error = nullptr, int timeoutMs = kHandOverTimeoutMs,
               Listening listening = Listening::Now);
    // Opens the socket of a running instance started with Listening::Later.
    bool listenForLaterStarts(QString* error = nullptr);
    // Listening on the socket.
    bool isRunning() const;
    // The name is this instance's (it runs, or will listen).
    bool holdsName() const { return m_lock >= 0; }
    QString path() const { return m_path; }
    // Only hands `arguments` to the running instance (never becomes it), waiting for one
    // that has the name but does not listen yet; false with the reason.
    bool handOver(const QStringList& arguments, QString* error = nullptr, int timeoutMs = kHandOverTimeoutMs);

signals:
    // A later start handed over its arguments (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    bool listen();
    // Takes the lock beside the socket unless another start holds it; false with the
    // reason in *why when the lock file cannot be used at all.
    bool takeName(QString* why);
    QString lockPath() const { return m_path + QStringLiteral(".lock"); }
    // Another process holds the name (it runs, or is about to listen).
    bool nameHeldElsewhere() const;
    // Hands the arguments over, waiting up to `timeoutMs` while the name is held
    // elsewhere and nobody listens yet.
    bool send(const QStringList& arguments, QString* error, int timeoutMs);
    // One try; *outcome tells how far the exchange went.
    bool sendOnce(const QStringList& arguments, QString* error, int timeoutMs, LocalLine::Result* outcome);
    void acceptConnections();

    QString m_path;
    QPointer<QLocalServer> m_server;
    int m_lock = -1;
};

} // namespace rwa
