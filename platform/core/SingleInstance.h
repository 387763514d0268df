#pragma once
// One running app per user. The first start becomes the running instance and listens
// on a local socket that only the same user can open; a later start hands its
// command-line arguments to it (argumentsReceived) and ends, so that the running
// window comes forward and everything sent from the command line (e.g. pushes)
// reaches one receiver.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace rwa {

// The client half of a one-line exchange over a local socket: connects to `name`,
// writes `line` and a newline, and reads the answer line. A line longer than
// `maxBytes` (0: no limit) is not written.
struct LocalLine {
    enum class Result { NotListening, TooLong, NotWritten, Answered };
    static Result exchange(const QString& name, const QByteArray& line, int timeoutMs, qint64 maxBytes,
                           QByteArray* answer);
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Running, HandedOver, Failed };
    static constexpr qint64 kMaxMessageBytes = 256 * 1024;

    // `name` is the socket's name (see defaultName).
    explicit SingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "rwa-app-<user>"; RWA_INSTANCE_SOCKET names another.
    static QString defaultName();
    // "<prefix><user>" with the user name reduced to safe characters (the uid without one).
    static QString userSocketName(const QString& prefix);

    // Becomes the running instance, or hands `arguments` to the one already running
    // and waits for its receipt. Failed: neither (the reason in *error).
    Role start(const QStringList& arguments, QString* error = nullptr, int timeoutMs = 3000);
    bool isRunning() const;
    QString name() const { return m_name; }
    // Only hands `arguments` to the running instance (never becomes it); false with the reason.
    bool handOver(const QStringList& arguments, QString* error = nullptr, int timeoutMs = 3000);

signals:
    // A later start handed over its arguments (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    bool listen();
    // Hands the arguments over; *reached tells whether a running app answered at all.
    bool send(const QStringList& arguments, QString* error, int timeoutMs, bool* reached);
    void acceptConnections();

    QString m_name;
    QPointer<QLocalServer> m_server;
};

} // namespace rwa
