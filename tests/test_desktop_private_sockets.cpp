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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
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

bool chownTo(const QString& path, uid_t uid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

// A child process that acts as another local user ("nobody") on a local socket. It is
// forked and makes plain system calls only, and reports through a pipe: first one byte
// ('R' ready, 'E' when it could not become the other user), then what it saw.
class Foreign {
public:
    enum class Role {
        Listener,    // binds `path` as this user, then listens as "nobody": the socket file is
                     // this user's, but whoever answers on it is not; reports the bytes it got
        ClientOther, // connects as "nobody" (let into this user's folder for the test), sends
                     // `line` and reports the answer
        ClientSame,  // the same as this user
    };

    Foreign(Role role, const QString& path, const QByteArray& line = {})
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), std::min(sizeof(addr.sun_path) - 1, size_t(p.size())));
        const QByteArray sent = line + '\n';
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            child(role, addr, sent, fds[1]);
        }
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Foreign()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }

    // Whether the child is ready to act as asked (waits for it, running the event loop).
    bool ready()
    {
        const QByteArray first = read(1);
        return first == "R";
    }
    // What the child reports in the end.
    QByteArray report() { return read(-1); }

private:
    [[noreturn]] static void child(Role role, const sockaddr_un& addr, const QByteArray& line, int out)
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto fail = [out] {
            (void)!::write(out, "E", 1);
            ::_exit(1);
        };
        const auto sockAddr = reinterpret_cast<const sockaddr*>(&addr);
        if (role == Role::Listener && ::bind(s, sockAddr, sizeof(addr)) != 0) fail();
        if (role != Role::ClientSame) {
            // Keeps the right to pass this user's folder permissions (a stand-in for a
            // socket the other user could reach), and nothing else of root's.
            if (role == Role::ClientOther && ::prctl(PR_SET_KEEPCAPS, 1) != 0) fail();
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0
                || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0)
                fail();
            if (role == Role::ClientOther) {
                __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
                __user_cap_data_struct data[2]{};
                data[0].effective = data[0].permitted = 1u << CAP_DAC_OVERRIDE;
                if (::syscall(SYS_capset, &header, data) != 0) fail();
            }
        }
        if (role == Role::Listener) {
            if (::listen(s, 4) != 0) fail();
            (void)!::write(out, "R", 1);
            pollfd waiting{s, POLLIN, 0};
            if (::poll(&waiting, 1, 20000) <= 0) ::_exit(2);
            const int c = ::accept(s, nullptr, nullptr);
            long long got = 0;
            char buffer[4096];
            for (pollfd in{c, POLLIN, 0}; ::poll(&in, 1, 5000) > 0;) {
                const ssize_t n = ::read(c, buffer, sizeof buffer);
                if (n <= 0) break;
                got += n;
            }
            // "got <n>", written without the heap (a forked child of a threaded process).
            char text[32] = "got ";
            char digits[24];
            int d = 0;
            do {
                digits[d++] = char('0' + got % 10);
                got /= 10;
            } while (got > 0);
            int size = 4;
            while (d > 0) text[size++] = digits[--d];
            (void)!::write(out, text, size_t(size));
            ::_exit(0);
        }
        if (::connect(s, sockAddr, sizeof(addr)) != 0) fail();
        (void)!::write(out, "R", 1);
        (void)::send(s, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
        char answer[4096] = "answer:";
        size_t size = 7;
        for (pollfd in{s, POLLIN, 0}; size<sizeof answer&& ::poll(&in, 1, 10000)> 0;) {
            const ssize_t n = ::read(s, answer + size, sizeof answer - size);
            if (n <= 0) break;
            size += size_t(n);
        }
        while (size > 7 && (answer[size - 1] == '\n' || answer[size - 1] == '\r')) --size;
        (void)!::write(out, answer, size);
        ::_exit(0);
    }

    // Reads `size` bytes (-1: up to the end) while the event loop runs (the app's side of
    // a socket may have to answer meanwhile).
    QByteArray read(int size)
    {
        QByteArray got;
        if (m_out < 0) return got;
        rwa::test::waitFor(
            [&] {
                pollfd in{m_out, POLLIN, 0};
                if (::poll(&in, 1, 0) <= 0) return false;
                char buffer[4096];
                const ssize_t n = ::read(m_out, buffer, size < 0 ? sizeof buffer : size_t(size - got.size()));
                if (n <= 0) return true; // the end
                got.append(buffer, n);
                return size >= 0 && got.size() >= size;
            },
            30000);
        return got;
    }

    pid_t m_pid = -1;
    int m_out = -1;
};

// Why a second local user cannot be had here (empty when it can).
QString noOtherUser()
{
    if (::geteuid() != 0) return QStringLiteral("only root can act as another local user here");
    return QString();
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

TEST(PrivateSockets, WithoutXdgRuntimeDirTheStandInFolderMustBeTheUsersAlone)
{
    // Without XDG_RUNTIME_DIR the runtime folder is "<temp>/runtime-<user>", a name in a
    // folder every user may write to: whoever makes it first must be this user.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        bool exists;
        mode_t mode;
        bool other;
        const char* says; // "" when the app takes the socket there
    } cases[] = {
        {"not made yet: made private", false, 0, false, ""},
        {"made private before", true, 0700, false, ""},
        {"made open to others", true, 0777, false, "is open to other users"},
        {"made by another user", true, 0700, true, "belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other && !root) {
            std::printf("skipped \"%s\": only root can give a folder to another user here\n", c.what);
            continue;
        }
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        ScopedEnv tmp("TMPDIR", temp.path());
        ScopedEnv xdg("XDG_RUNTIME_DIR", QString());
        ScopedEnv instancePath("RWA_INSTANCE_SOCKET", QString());
        // The first look makes the stand-in, private to this user.
        QString why;
        const QString folder = PrivateSocket::runtimeFolder(&why);
        ASSERT_FALSE(folder.isEmpty()) << why.toStdString();
        EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("runtime-")));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
        if (!c.exists) {
            ASSERT_EQ(::rmdir(QFile::encodeName(folder).constData()), 0);
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
            if (c.other) ASSERT_TRUE(chownTo(folder, kOtherUser));
        }

        SingleInstance instance; // at its default place
        QString error;
        const SingleInstance::Role role = instance.start({}, &error, 500);
        if (QLatin1String(c.says).isEmpty()) {
            EXPECT_EQ(role, SingleInstance::Role::Running) << error.toStdString();
            EXPECT_EQ(instance.path(), QDir(folder).filePath(QStringLiteral("rwa-app")));
        } else {
            EXPECT_EQ(role, SingleInstance::Role::Alone);
            EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("rwa-app")))) << "nothing put there";
        }
        ::chown(QFile::encodeName(folder).constData(), ::geteuid(), ::getegid());
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

TEST(PrivateSockets, APlaceOrSocketAnotherUserHasAHandInIsNeverUsed)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t folderMode;
        bool folderOther; // the folder belongs to another user
        bool socketOther; // a listening socket there belongs to another user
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
        Foreign listener(Foreign::Role::Listener, path);
        if (!listener.ready()) GTEST_SKIP() << "this machine does not let a process become another user";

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
        EXPECT_EQ(listener.report(), QByteArray("got 0")) << "the other user received nothing";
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

    const QByteArray handOver = QJsonDocument(QJsonArray{QStringLiteral("--push"), kPayload}).toJson(QJsonDocument::Compact);
    const struct {
        const char* what;
        QString path;
        QByteArray line;
        Foreign::Role client;
        bool taken;
    } cases[] = {
        {"a hand-over from another user", running.path(), handOver, Foreign::Role::ClientOther, false},
        {"a push from another user", LocalPushKit::socketPath(), kPayload.toUtf8(), Foreign::Role::ClientOther, false},
        {"a hand-over from this user", running.path(), handOver, Foreign::Role::ClientSame, true},
        {"a push from this user", LocalPushKit::socketPath(), kPayload.toUtf8(), Foreign::Role::ClientSame, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        handedOver = 0;
        NotificationCenter::defaultCenter().clearHistory();
        Foreign client(c.client, c.path, c.line);
        if (!client.ready()) GTEST_SKIP() << "this machine does not let a process become another user";
        const QByteArray answer = client.report();
        EXPECT_EQ(answer, c.taken ? QByteArray("answer:ok") : QByteArray("answer:")) << "another user gets no answer";
        rwa::test::processEvents(5);
        const bool isPush = c.path == LocalPushKit::socketPath();
        EXPECT_EQ(handedOver, !isPush && c.taken ? 1 : 0);
        EXPECT_EQ(NotificationCenter::defaultCenter().countPosted(PushKit::inAppMessageNotification()),
                  isPush && c.taken ? 1 : 0);
    }
    push.stopListening();
}
