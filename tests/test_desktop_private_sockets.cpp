// The single-instance socket and the push socket belong to this user alone: they live
// in the user's runtime folder, a place or a socket another user has a hand in is never
// used (the app runs alone and says why), and each end hands nothing to a peer that
// runs as another user.
#include "platform/core/NotificationCenter.h"
#include "platform/core/PrivateSocket.h"
#include "platform/core/SingleInstance.h"
#include "platform/kits/PushKit.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rwa;
using rwa::test::waitFor;

namespace {

constexpr uid_t kOtherUser = 65534; // "nobody"
const QString kPayload = QStringLiteral(R"({"inApp":{"content":"secret","extras":{}}})");

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_saved(qgetenv(name)) { qputenv(name, value.toUtf8()); }
    ~ScopedEnv()
    {
        if (m_saved.isNull()) qunsetenv(m_name);
        else qputenv(m_name, m_saved);
    }

private:
    const char* m_name;
    QByteArray m_saved;
};

// A listening socket at `path`, made by this process (the stand-in for another user's
// listener once its file is given away); counts the connections it receives.
class RawListener {
public:
    explicit RawListener(const QString& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), std::min(sizeof(addr.sun_path) - 1, size_t(p.size())));
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(m_fd, 8) == 0;
    }
    ~RawListener()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_ok; }
    int accepted()
    {
        int n = 0;
        for (int c; (c = ::accept(m_fd, nullptr, nullptr)) >= 0; ++n) ::close(c);
        return n;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

bool chownTo(const QString& path, uid_t uid) { return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0; }

// Why a second local user cannot be had here (empty when it can): as root, with python3
// and setpriv, a process can run as "nobody".
QString noOtherUser()
{
    if (::geteuid() != 0) return QStringLiteral("only root can act as another local user here");
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) return QStringLiteral("no python3");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) return QStringLiteral("no setpriv");
    return QString();
}

// A listener that binds `path` as this user and then listens as "nobody": its socket
// file is this user's, but whoever answers on it is not. Prints "listening", then how
// many bytes the first connection sent.
const char* const kForeignListener = R"(
import os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
os.setgroups([]); os.setresgid(65534, 65534, 65534); os.setresuid(65534, 65534, 65534)
s.listen(4)
print("listening", flush=True)
s.settimeout(20)
c, _ = s.accept()
c.settimeout(5)
data = b""
try:
    while True:
        d = c.recv(65536)
        if not d: break
        data += d
except Exception:
    pass
print("got", len(data), flush=True)
)";

// A client running as "nobody" (allowed into this user's folder for the test): sends a
// line and prints the answer it gets.
const char* const kForeignClient = R"(
import socket, sys
c = socket.socket(socket.AF_UNIX)
c.connect(sys.argv[1])
c.settimeout(10)
try:
    c.sendall(sys.argv[2].encode() + b"\n")
except OSError:
    pass
answer = b""
try:
    while True:
        d = c.recv(65536)
        if not d: break
        answer += d
except Exception:
    pass
print("answer:" + answer.decode(errors="replace").strip(), flush=True)
)";

QStringList asNobody(const QStringList& command)
{
    return QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                       QStringLiteral("--inh-caps=+dac_override"), QStringLiteral("--ambient-caps=+dac_override")}
           + command;
}

} // namespace

TEST(PrivateSockets, TheyLiveInTheUsersRuntimeFolder)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
    ScopedEnv noInstance("RWA_INSTANCE_SOCKET", QString());
    ScopedEnv noPush("RWA_PUSH_SOCKET", QString());
    EXPECT_EQ(SingleInstance::defaultPath(), QDir(runtime.path()).filePath(QStringLiteral("rwa-app")));
    EXPECT_EQ(LocalPushKit::socketPath(), QDir(runtime.path()).filePath(QStringLiteral("rwa-push")));

    // Both listen there, and a later start of this user's hands over to the running one.
    SingleInstance running;
    ASSERT_EQ(running.start({}), SingleInstance::Role::Running);
    EXPECT_TRUE(QFileInfo(running.path()).exists());
    QStringList received;
    QObject::connect(&running, &SingleInstance::argumentsReceived, [&](const QStringList& a) { received = a; });
    const QStringList arguments{QStringLiteral("--push"), kPayload};
    std::future<bool> handedOver = std::async(std::launch::async, [&] { return SingleInstance().handOver(arguments); });
    ASSERT_TRUE(waitFor([&] { return handedOver.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(handedOver.get());
    EXPECT_EQ(received, arguments);
    LocalPushKit push;
    ASSERT_TRUE(push.listen());
    EXPECT_TRUE(QFileInfo(LocalPushKit::socketPath()).exists());
    push.stopListening();
}

TEST(PrivateSockets, APlaceOrSocketAnotherUserHasAHandInIsNeverUsed)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t folderMode;
        bool folderOther;  // the folder belongs to another user
        bool socketOther;  // a listening socket there belongs to another user
        const char* says;
    } cases[] = {
        {"a folder others may enter", 0755, false, false, "is open to other users"},
        {"a folder its group may write", 0770, false, false, "is open to other users"},
        {"a folder of another user", 0700, true, false, "belongs to another user"},
        {"another user's socket in a private folder", 0700, false, true, "belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.folderOther || c.socketOther) && !root) {
            std::printf("skipped \"%s\": only root can give a file to another user here\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"rwa-app", "rwa-push"}) {
            SCOPED_TRACE(name);
            const QString path = QDir(folder).filePath(QLatin1String(name));
            std::unique_ptr<RawListener> thief;
            if (c.socketOther) {
                thief = std::make_unique<RawListener>(path);
                ASSERT_TRUE(thief->ok());
                ASSERT_TRUE(chownTo(path, kOtherUser));
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
            if (c.folderOther) ASSERT_TRUE(chownTo(folder, kOtherUser));

            QString why;
            if (QLatin1String(name) == QLatin1String("rwa-app")) {
                SingleInstance instance(path);
                EXPECT_EQ(instance.start({QStringLiteral("--push"), kPayload}, &why, 500), SingleInstance::Role::Alone);
                EXPECT_FALSE(instance.isRunning());
                EXPECT_TRUE(why.contains(QLatin1String(c.says))) << why.toStdString();
                QString handOverWhy;
                EXPECT_FALSE(instance.handOver({QStringLiteral("--push"), kPayload}, &handOverWhy, 500));
                EXPECT_TRUE(handOverWhy.contains(QLatin1String(c.says))) << handOverWhy.toStdString();
            } else {
                ScopedEnv pushPath("RWA_PUSH_SOCKET", path);
                LocalPushKit push;
                EXPECT_FALSE(push.listen(&why));
                EXPECT_TRUE(why.contains(QLatin1String(c.says))) << why.toStdString();
                QString sendWhy;
                EXPECT_FALSE(LocalPushKit::sendToRunningApp(kPayload.toUtf8(), &sendWhy, 500));
                EXPECT_TRUE(sendWhy.contains(QLatin1String(c.says))) << sendWhy.toStdString();
            }
            if (thief) {
                EXPECT_EQ(thief->accepted(), 0) << "nothing reached the other user's socket";
                EXPECT_TRUE(QFileInfo::exists(path)) << "nor was it removed";
            }
            ::chown(QFile::encodeName(folder).constData(), ::geteuid(), ::getegid());
            ::chmod(QFile::encodeName(folder).constData(), 0700);
            if (thief) ::unlink(QFile::encodeName(path).constData());
        }
    }
}

TEST(PrivateSockets, NothingIsHandedToAListenerOfAnotherUser)
{
    if (const QString why = noOtherUser(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    for (const char* name : {"rwa-app", "rwa-push"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QLatin1String(name));
        QProcess listener;
        listener.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(kForeignListener), path});
        ASSERT_TRUE(waitFor([&] { return listener.canReadLine() || listener.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(listener.readLine().trimmed(), QByteArray("listening")) << listener.readAllStandardError().toStdString();

        QString why;
        if (QLatin1String(name) == QLatin1String("rwa-app")) {
            SingleInstance instance(path);
            EXPECT_EQ(instance.start({QStringLiteral("--push"), kPayload}, &why, 1000), SingleInstance::Role::Alone);
            EXPECT_FALSE(instance.isRunning());
        } else {
            ScopedEnv pushPath("RWA_PUSH_SOCKET", path);
            EXPECT_FALSE(LocalPushKit::sendToRunningApp(kPayload.toUtf8(), &why, 1000));
        }
        EXPECT_TRUE(why.contains(QStringLiteral("runs as another user (uid %1)").arg(kOtherUser))) << why.toStdString();
        ASSERT_TRUE(waitFor([&] { return listener.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(listener.readAllStandardOutput().trimmed(), QByteArray("got 0")) << "the other user received nothing";
    }
}

TEST(PrivateSockets, NothingIsTakenFromAClientOfAnotherUser)
{
    if (const QString why = noOtherUser(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    SingleInstance running(dir.filePath(QStringLiteral("rwa-app")));
    ASSERT_EQ(running.start({}), SingleInstance::Role::Running);
    int handedOver = 0;
    QObject::connect(&running, &SingleInstance::argumentsReceived, [&](const QStringList&) { ++handedOver; });
    ScopedEnv pushPath("RWA_PUSH_SOCKET", dir.filePath(QStringLiteral("rwa-push")));
    LocalPushKit push;
    ASSERT_TRUE(push.listen());

    const QString handOver = QString::fromUtf8(
        QJsonDocument(QJsonArray{QStringLiteral("--push"), kPayload}).toJson(QJsonDocument::Compact));
    const struct {
        const char* what;
        QString path;
        QString line;
        bool otherUser;
        bool taken;
    } cases[] = {
        {"a hand-over from another user", running.path(), handOver, true, false},
        {"a push from another user", LocalPushKit::socketPath(), kPayload, true, false},
        {"a hand-over from this user", running.path(), handOver, false, true},
        {"a push from this user", LocalPushKit::socketPath(), kPayload, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handedOver = 0;
        NotificationCenter::defaultCenter().clearHistory();
        const QStringList python{QStringLiteral("python3"), QStringLiteral("-c"), QLatin1String(kForeignClient), c.path, c.line};
        QProcess client;
        if (c.otherUser) client.start(QStringLiteral("setpriv"), asNobody(python));
        else client.start(python.first(), python.mid(1));
        ASSERT_TRUE(waitFor([&] { return client.state() == QProcess::NotRunning; }, 20000));
        const QByteArray out = client.readAllStandardOutput().trimmed();
        ASSERT_TRUE(out.startsWith("answer:")) << out.toStdString() << client.readAllStandardError().toStdString();
        EXPECT_EQ(out, c.taken ? QByteArray("answer:ok") : QByteArray("answer:")) << "another user gets no answer";
        rwa::test::processEvents(5);
        const bool isPush = c.path == LocalPushKit::socketPath();
        EXPECT_EQ(handedOver, !isPush && c.taken ? 1 : 0);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()), isPush && c.taken ? 1 : 0);
    }
    push.stopListening();
}
