// Start-up with its heavy parts loaded later: requests that wait for a service still
// coming up, the launch work held until the first frame, the embedded service started
// from its module in the background, and every module missing (each feature reports
// unavailable, nothing crashes).
#include "app/EmbeddedService.h"
#include "foundation/ui/ZHScanView.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/LaunchPhase.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/ServiceReadiness.h"
#include "platform/core/UserDefaults.h"
#include "servicedouble/SampleData.h"
#include "platform/kits/QrDecoder.h"
#include "tests/support/ApiTestFixture.h"
#include "tests/support/QrPictures.h"

#include <QBuffer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace rwa;
using namespace rwa::test;

namespace {

// Encodes a small one-colour picture in memory. Because PNG is lossless, a test can compare a
// decoded pixel with the colour exactly instead of allowing for a tolerance.
QByteArray pngOf(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Points the module search at an empty folder for the life of the object.
class NoModules {
public:
    // The old value is read before the constructor body sets the new one. The variable belongs to
    // the whole process, so an object of this class has to stay in the narrowest scope that needs
    // the modules gone.
    NoModules() : m_saved(qgetenv("RWA_MODULE_DIR")) { qputenv("RWA_MODULE_DIR", m_empty.path().toUtf8()); }
    ~NoModules()
    {
        // A null array means the variable was unset, which is different from being set to an empty
        // text. The first case has to be unset again, since putting back an empty value would
        // leave the variable defined.
        if (m_saved.isNull()) qunsetenv("RWA_MODULE_DIR");
        else qputenv("RWA_MODULE_DIR", m_saved);
    }

private:
    // The destructor body runs before the members go, so the search path is put back before this
    // folder is deleted.
    QTemporaryDir m_empty;
    QByteArray m_saved;
};

// The descriptor of this process's socket bound to the loopback `port`, or -1.
int listeningSocketOn(int port)
{
    // Linux lists a process's open descriptors as numbered entries in this folder. Walking them
    // finds a socket the app opened itself, without the app having to hand out its descriptor.
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return -1;
    int found = -1;
    while (dirent* e = ::readdir(fds)) {
        const int fd = std::atoi(e->d_name);
        // The entries "." and ".." would turn into 0 through atoi and be taken for standard input.
        // The descriptor that opendir itself holds is in the list too and is passed over.
        if (e->d_name[0] == '.' || fd == ::dirfd(fds)) continue;
        sockaddr_in addr{};
        socklen_t len = sizeof(addr);
        // getsockname fails on files and pipes, so they drop out here. The port is brought to host
        // order for the comparison, while the address is compared in network order on both sides.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET
            && ntohs(addr.sin_port) == port && addr.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
            int type = 0;
            socklen_t typeLen = sizeof(type);
            // TCP and UDP have separate port spaces, so a datagram socket may carry the same
            // number; the type check keeps it out.
            if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLen) == 0 && type == SOCK_STREAM) {
                // Only a socket bound to the port, not a connection from it.
                sockaddr_in peer{};
                socklen_t peerLen = sizeof(peer);
                // An accepted connection has the same local address and port as its listener.
                // getpeername succeeds for the connection and fails for a socket with no peer, so
                // failure is the sign of the wanted one.
                if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
                    found = fd;
                    break;
                }
            }
        }
    }
    ::closedir(fds);
    // The descriptor still belongs to the app. A caller may look at it or shut the socket down but
    // must not close it, because the app would then hold a number that can be given to another
    // file.
    return found;
}

// Whether another program could bind and listen on the loopback `port` (with
// SO_REUSEADDR, which shares a port that is bound but not listened on).
bool otherProgramTakes(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(quint16(port));
    // Both steps have to succeed. With SO_REUSEADDR the bind alone may pass on a port that is
    // bound but not listened on, so it is the listen that settles whether the port could be taken
    // over.
    const bool took = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(fd, 4) == 0;
    ::close(fd);
    // The socket is closed before the answer goes back, so a probe that did get the port does not
    // keep it from the next check.
    return took;
}

} // namespace

// ---- requests wait for a service that is starting ------------------------------------

class StartupReadiness : public ApiFixture {
protected:
    // Readiness is kept behind static calls and outlives a test. If an ASSERT leaves the body
    // between markStarting and markReady, this call is what ends the waiting.
    void TearDown() override
    {
        ServiceReadiness::markReady(); // nothing left waiting for the next test
        ApiFixture::TearDown();
    }
};

// The test makes two calls and one download while the service is marked as starting, shows that
// none of them moves, then marks it ready and checks that each goes out once with its method and
// parameters intact.
TEST_F(StartupReadiness, CallsAndDownloadsMadeWhileTheServiceStartsWaitAndGoOutOnceItListens)
{
    primary.on("POST", v5("/Member/First"), dbl::Reply::json(R"({"Status":true,"Which":"first"})"));
    primary.on("GET", v5("/Member/Second"), dbl::Reply::json(R"({"Status":true,"Which":"second"})"));
    primary.serveFile("/img/dot.png", "image/png", pngOf(Qt::red).toStdString());

    // This has to come before the calls are made, since a call made while the service is ready
    // goes out at once, as the last part of the test shows.
    ServiceReadiness::markStarting();
    EXPECT_FALSE(ServiceReadiness::isReady());
    CallRecord first, second;
    // The number after the parameters picks the method: 0 goes out as a POST and 1 as a GET, which
    // the checks on the received requests confirm below.
    CKHttpCommunicate::createRequest(QStringLiteral("/Member/First"), {{QStringLiteral("MemberID"), 7}}, 0, first.success(),
                                     first.failure(), nullptr);
    CKHttpCommunicate::createRequest(QStringLiteral("/Member/Second"), {{QStringLiteral("Page"), 2}}, 1, second.success(),
                                     second.failure(), nullptr);
    QPixmap picture;
    bool pictureArrived = false;
    ImageLoader::shared().load(QUrl(qs(primary.root() + "/img/dot.png")), nullptr, [&](const QPixmap& pm) {
        picture = pm;
        pictureArrived = true;
    });

    // Held: nothing reaches the service and no callback runs, however long it starts.
    processEvents(20);
    // A minute passes on the virtual clock without real waiting. A timeout that started counting
    // when the call was made, rather than when it was sent, would show up here as a failed call.
    clock.advance(60000);
    processEvents(20);
    EXPECT_EQ(primary.requestCount(), 0u);
    EXPECT_EQ(first.calls() + second.calls(), 0);
    EXPECT_FALSE(pictureArrived);

    ServiceReadiness::markReady();
    ASSERT_TRUE(waitCalls(first, 1));
    ASSERT_TRUE(waitCalls(second, 1));
    ASSERT_TRUE(waitFor([&] { return pictureArrived; }));

    // Three connections at once: the service sees them in any order.
    ASSERT_EQ(primary.requestCount(), 3u);
    // The requests are looked up by path rather than by position, because their order of arrival
    // is not fixed.
    const std::vector<dbl::Request> firsts = primary.requestsTo(v5("/Member/First"));
    const std::vector<dbl::Request> seconds = primary.requestsTo(v5("/Member/Second"));
    const std::vector<dbl::Request> pictures = primary.requestsTo("/img/dot.png");
    ASSERT_EQ(firsts.size(), 1u);
    ASSERT_EQ(seconds.size(), 1u);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(firsts[0].method, "POST");
    // The parameter has to arrive once and in the right place: in the form body for the POST, and
    // in the query for the GET further down. Holding a request must not add its parameters twice.
    EXPECT_EQ(firsts[0].form.count("MemberID"), 1u);
    EXPECT_EQ(firsts[0].param("MemberID"), "7");
    EXPECT_EQ(seconds[0].method, "GET");
    EXPECT_EQ(seconds[0].query.count("Page"), 1u);
    EXPECT_EQ(seconds[0].param("Page"), "2");
    EXPECT_EQ(pictures[0].method, "GET");
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(first.reply.toMap().value(QStringLiteral("Which")).toString(), QStringLiteral("first"));
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(second.reply.toMap().value(QStringLiteral("Which")).toString(), QStringLiteral("second"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage().pixelColor(3, 3), QColor(Qt::red));

    // Once ready, a call goes out at once.
    CallRecord third;
    CKHttpCommunicate::createRequest(QStringLiteral("/Member/Second"), {}, 1, third.success(), third.failure(), nullptr);
    ASSERT_TRUE(waitCalls(third, 1));
    EXPECT_EQ(primary.requestCount(), 4u);
}

// ---- launch work held until the first frame ------------------------------------------

TEST(StartupLaunchPhase, WorkRunsAtOnceWithoutAHoldAndAfterTheFirstFrameWithOne)
{
    // The clock is made before the hold begins, so the guard's time is counted in virtual
    // milliseconds and can be stepped exactly.
    VirtualClock clock;
    QStringList ran;
    LaunchPhase::afterFirstFrame([&] { ran << QStringLiteral("unheld"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("unheld")}) << "tests and tools run it as before";

    LaunchPhase::holdUntilFirstFrame();
    // This object is the context of the second piece of work. Deleting it after the work is queued
    // but before the frame must drop that work and leave its neighbours in order.
    auto* gone = new QObject();
    LaunchPhase::afterFirstFrame([&] { ran << QStringLiteral("a"); });
    LaunchPhase::afterFirstFrame([&] { ran << QStringLiteral("dropped"); }, gone);
    LaunchPhase::afterFirstFrame([&] { ran << QStringLiteral("b"); });
    delete gone;
    clock.advance(LaunchPhase::kFirstFrameGuardMs - 1);
    EXPECT_EQ(ran.size(), 1) << "held until the first frame";

    LaunchPhase::markFirstFrame();
    // Marking the frame releases the work but does not run it inside the call. It runs when the
    // clock is flushed, so slow launch work cannot delay the paint that reported the frame.
    EXPECT_EQ(ran.size(), 1) << "after the frame, not inside its paint";
    clock.flush();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("unheld"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(LaunchPhase::isHolding());
    // A guard still pending would fire within this step. The list stays at three entries:
    // "unheld", "a" and "b".
    clock.advance(LaunchPhase::kFirstFrameGuardMs);
    EXPECT_EQ(ran.size(), 3) << "the guard was cancelled with the frame";
}

// The guard is the way out when no frame is ever reported. One millisecond short of it the work is
// still held, and the next millisecond completes the time and lets it run.
TEST(StartupLaunchPhase, AWindowThatNeverPaintsHoldsTheWorkNoLongerThanTheGuard)
{
    VirtualClock clock;
    bool ran = false;
    LaunchPhase::holdUntilFirstFrame();
    LaunchPhase::afterFirstFrame([&] { ran = true; });
    clock.advance(LaunchPhase::kFirstFrameGuardMs - 1);
    EXPECT_FALSE(ran);
    clock.advance(1);
    clock.flush();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(LaunchPhase::isHolding());
}

// ---- the embedded service from its module ---------------------------------------------

class StartupEmbeddedService : public ::testing::Test {
protected:
    void SetUp() override { resetSharedState(); }
    // The ready callback captures this fixture, so the start has to be over before the fixture's
    // members go. The rest puts back what a start changed for the whole process: the world file,
    // the readiness, the client and the three roots.
    void TearDown() override
    {
        finishEmbeddedService();
        setEmbeddedServiceWorld(std::string(), false);
        ServiceReadiness::markReady();
        processEvents();
        CKHttpCommunicate::sharedInstance().resetToLaunchState();
        ServiceConfig::setApiRoot(QString());
        ServiceConfig::setBackupRoot(QString());
        ServiceConfig::setImageRoot(QString());
    }

    // Starts the embedded service as the app does; the launch's first request is made
    // before its first frame.
    void startWithLaunchRequest()
    {
        // The hold has to be in place before the start is asked for, because work handed over
        // without a hold runs at once.
        LaunchPhase::holdUntilFirstFrame();
        // An ASSERT that fails here leaves this helper but not the test that called it. The
        // callback writes to the fixture's fields, which the tests then wait on.
        ASSERT_TRUE(startEmbeddedServiceInBackground([this](EmbeddedService* service, const std::string& error) {
            readyCalls++;
            started = service;
            startError = error;
        }));
        CKHttpCommunicate::sharedInstance().resetToLaunchState(); // the client is made once the roots are known
        CKHttpCommunicate::createRequest(QStringLiteral("/AppSetting/AppFlashAd"),
                                         {{QStringLiteral("ClientType"), QStringLiteral("ios")}, {QStringLiteral("Size"), 4}}, 1,
                                         launch.success(), launch.failure(), nullptr);
    }

    VirtualClock clock;
    CallRecord launch;
    // The count tells a start that reported no service from one that has not reported yet. The
    // service pointer is null in both cases.
    int readyCalls = 0;
    EmbeddedService* started = nullptr;
    std::string startError;
};

TEST_F(StartupEmbeddedService, WithoutItsModuleTheServiceReportsUnavailableAndRequestsFailInsteadOfWaiting)
{
    NoModules none;
    std::string error;
    EXPECT_EQ(loadEmbeddedService(&error), nullptr);
    EXPECT_NE(error.find("rwa_service"), std::string::npos) << error;

    startWithLaunchRequest();
    LaunchPhase::markFirstFrame();
    // The start report and the failed request may come in either order, so the wait covers both at
    // once.
    ASSERT_TRUE(waitFor([&] { return readyCalls == 1 && launch.calls() == 1; }));
    EXPECT_EQ(started, nullptr);
    EXPECT_FALSE(startError.empty());
    EXPECT_EQ(launch.failures, 1);
    // Ready here means that nothing has to wait any longer, not that a service answers. After a
    // failed start it must be true, or later requests would be held with nothing to release them.
    EXPECT_TRUE(ServiceReadiness::isReady());
}

TEST_F(StartupEmbeddedService, AServiceThatCannotServeKeepsItsPortsForTheRunAndSendsNothingThere)
{
    NoModules none; // (a service module loaded earlier in the process stays loaded: this runs first)
    startWithLaunchRequest();
    // The address is noted before the start is tried, so it can be compared afterwards and the
    // same ports can be examined through the rest of the test.
    const QUrl api(ServiceConfig::apiRoot());
    const int ports[] = {api.port(), QUrl(ServiceConfig::backupRoot()).port()};
    LaunchPhase::markFirstFrame();
    ASSERT_TRUE(waitFor([&] { return readyCalls == 1 && launch.calls() == 1; }));
    EXPECT_EQ(started, nullptr);
    EXPECT_EQ(launch.failures, 1);
    EXPECT_TRUE(ServiceReadiness::isUnavailable());
    EXPECT_EQ(ServiceConfig::apiRoot(), api.toString()) << "the roots stay where they were";

    // A service that could not serve shuts its descriptors of the sockets down, as it
    // does when it stops: done here to the app's sockets themselves.
    for (const int port : ports) {
        // Shutting down acts on the socket itself and so reaches every descriptor that shares it,
        // but it closes none of them. The app still owns its descriptor afterwards.
        const int fd = listeningSocketOn(port);
        ASSERT_GE(fd, 0) << "the app holds the port " << port;
        ::shutdown(fd, SHUT_RDWR);
    }
    // Another program tries to take the ports, with the options that let it share a bound
    // port nobody listens on: they are still held.
    for (const int port : ports) {
        SCOPED_TRACE(port);
        EXPECT_FALSE(otherProgramTakes(port)) << "the port was let go";
    }

    CallRecord signIn;
    CKHttpCommunicate::sharedInstance().createUnloginedRequest(
        QStringLiteral("/Member/Login"),
        {{QStringLiteral("Phone"), QStringLiteral("13800000101")}, {QStringLiteral("Password"), QStringLiteral("secret-pass")}},
        1, signIn.success(), signIn.failure(), nullptr);
    bool pictureArrived = false;
    // The picture starts as a non-null pixmap, so finding it null below proves that the callback
    // delivered a null one.
    QPixmap picture(1, 1);
    ImageLoader::shared().load(QUrl(ServiceConfig::imageRoot() + QStringLiteral("/a.png")), nullptr, [&](const QPixmap& pm) {
        picture = pm;
        pictureArrived = true;
    });
    ASSERT_TRUE(waitFor([&] { return signIn.calls() == 1 && pictureArrived; }));
    EXPECT_EQ(signIn.failures, 1) << "it fails as against an unreachable service";
    // The code shows a refused connection rather than a timeout or an answer from some other
    // program on the port.
    EXPECT_EQ(signIn.error.code, NetworkErrorCode::CannotConnectToHost);
    EXPECT_TRUE(picture.isNull());

    // At the end of the run the ports are let go.
    finishEmbeddedService();
    for (const int port : ports) {
        SCOPED_TRACE(port);
        EXPECT_LT(listeningSocketOn(port), 0);
    }
}

TEST_F(StartupEmbeddedService, ItsAddressIsKnownAtOnceAndItStartsAfterTheFirstFrameAnsweringWhatWaited)
{
    startWithLaunchRequest();
    const QUrl api(ServiceConfig::apiRoot());
    EXPECT_EQ(api.scheme(), QStringLiteral("http"));
    EXPECT_EQ(api.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(api.port(), 0);
    // The main and the backup root lie on two different ports of the same host, so both have to be
    // reserved before the service exists.
    EXPECT_NE(QUrl(ServiceConfig::backupRoot()).port(), api.port());
    EXPECT_EQ(ServiceConfig::imageRoot(), ServiceConfig::apiRoot() + QStringLiteral("/img"));
    EXPECT_TRUE(ServiceConfig::problem().isNull());
    EXPECT_FALSE(ServiceReadiness::isReady());
    // A second start while one is pending is refused and must not disturb the first, which still
    // reports exactly once below.
    EXPECT_FALSE(startEmbeddedServiceInBackground({})) << "one start at a time";

    processEvents(10);
    clock.flush();
    EXPECT_EQ(readyCalls, 0) << "nothing starts before the first frame";
    EXPECT_EQ(launch.calls(), 0);

    LaunchPhase::markFirstFrame();
    // The limit is wider than the default because a real module is loaded and a real service comes
    // up in the background.
    ASSERT_TRUE(waitFor([&] { return readyCalls == 1 && launch.calls() == 1; }, 20000)) << startError;
    ASSERT_NE(started, nullptr) << startError;
    EXPECT_TRUE(started->isRunning());
    EXPECT_TRUE(ServiceReadiness::isReady());
    ASSERT_EQ(launch.successes, 1) << "the request that waited reached the embedded service";
    EXPECT_FALSE(launch.reply.toMap().value(QStringLiteral("AdImg")).toString().isEmpty());

    // The roads' hooks read the sample world of the running service.
    const DemoMember account = started->sampleAccount();
    EXPECT_FALSE(account.phone.empty());
    EXPECT_TRUE(started->hasMemberWithPhone(account.phone));
    EXPECT_FALSE(started->hasMemberWithPhone("19999999999"));

    finishEmbeddedService();
    // The pointer is used after the finish, so finishing has to stop the service without
    // destroying the object the callback handed out.
    EXPECT_FALSE(started->isRunning());
}

TEST_F(StartupEmbeddedService, ItsPortsAreHeldListeningSoNoOtherProgramCanTakeThemAndItServesOnThem)
{
    startWithLaunchRequest();
    const int ports[] = {QUrl(ServiceConfig::apiRoot()).port(), QUrl(ServiceConfig::backupRoot()).port()};
    for (const int port : ports) {
        SCOPED_TRACE(port);
        ASSERT_GT(port, 0);
        // Another program tries to take the port before the service serves on it, with
        // the options that let it share a bound port nobody listens on.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // A probe that could not even make its socket would look like a held port, so the test
        // stops here instead.
        ASSERT_GE(fd, 0);
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(port));
        const bool took = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && ::listen(fd, 4) == 0;
        ::close(fd);
        EXPECT_FALSE(took) << "the reserved port is already listening";
    }
    // A connection made before the service serves waits on the held socket and is answered.
    QTcpSocket early;
    // The system completes a connection to a listening socket before any program accepts it. That
    // is why the state can become connected while no service runs yet.
    early.connectToHost(QHostAddress::LocalHost, quint16(ports[0]));
    ASSERT_TRUE(waitFor([&] { return early.state() == QAbstractSocket::ConnectedState; }));
    // The request is written by hand to bypass the client, which would hold it back until the
    // service is ready. "Connection: close" asks the service to hang up after its answer, and the
    // wait below takes that as the end.
    early.write("GET /v5/AppSetting/AppFlashAd HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");

    LaunchPhase::markFirstFrame();
    ASSERT_TRUE(waitFor([&] { return readyCalls == 1 && launch.calls() == 1; }, 20000)) << startError;
    ASSERT_NE(started, nullptr) << startError;
    EXPECT_EQ(launch.successes, 1);
    QByteArray answer;
    ASSERT_TRUE(waitFor(
        [&] {
            answer += early.readAll();
            return answer.startsWith("HTTP/1.1 ") && early.state() == QAbstractSocket::UnconnectedState;
        },
        20000))
        << answer.toStdString();
    answer += early.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(200).toStdString();
}

// The app names a world file: what a member did is found by the next start, and a start
// told to start over (the app's --reset-sample) brings back the sample world.
TEST_F(StartupEmbeddedService, ItsWorldOutlivesARestartInItsFileAndStartsOverWhenAsked)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The test does not create the "service" folder, so the start has to make it along with the
    // file.
    const std::string file = data.filePath(QStringLiteral("service/sample-world.sqlite")).toStdString();
    const dbl::SampleAccount& sample = dbl::sampleAccount();
    // One run of the app: the previous service is finished, the counters are cleared, the world is
    // named and a new start is made. The order matters, since a second start is refused while one
    // is pending and the world has to be set before it. The lambda returns a value, so it uses
    // EXPECT, as ASSERT needs a void function.
    const auto startRun = [&](bool startOver) {
        finishEmbeddedService();
        readyCalls = 0;
        started = nullptr;
        setEmbeddedServiceWorld(file, startOver);
        EXPECT_TRUE(startEmbeddedServiceInBackground([this](EmbeddedService* service, const std::string& error) {
            readyCalls++;
            started = service;
            startError = error;
        }));
        CKHttpCommunicate::sharedInstance().resetToLaunchState();
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), sample.memberId);
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), QString::fromStdString(sample.token));
        CKHttpCommunicate::applySessionHeaders();
        EXPECT_TRUE(waitFor([&] { return readyCalls == 1; }, 20000)) << startError;
        return started != nullptr && started->worldNote().empty();
    };
    // The record lives on this function's stack and the callbacks refer to it, so the function
    // waits for the answer before it returns.
    const auto send = [](const QString& path, const QVariantMap& params) {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, 0, r.success(), r.failure(), nullptr);
        EXPECT_TRUE(waitFor([&] { return r.calls() == 1; }, 10000));
        return r.reply;
    };
    const auto remark = [&] {
        return send(QStringLiteral("/Personal/getMemberRemark"), {{QStringLiteral("MemberID"), sample.memberId}})
            .toMap()
            .value(QStringLiteral("Remark"))
            .toString();
    };

    ASSERT_TRUE(startRun(false));
    // The sample's own text is read from the service instead of being written down here, so a
    // change to the sample data does not break the test.
    const QString seeded = remark();
    ASSERT_FALSE(seeded.isEmpty());
    EXPECT_EQ(send(QStringLiteral("/Personal/UpdateMemberRemark"),
                   {{QStringLiteral("MemberID"), sample.memberId}, {QStringLiteral("Remark"), QStringLiteral("重启之后还在。")}})
                  .toString(),
              QStringLiteral("true"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file)));

    // Four runs share one file. The second finds the change, the third starts over and shows the
    // first text, and the fourth proves that starting over was written to the file and not just
    // shown.
    ASSERT_TRUE(startRun(false));
    EXPECT_EQ(remark(), QStringLiteral("重启之后还在。"));
    ASSERT_TRUE(startRun(true));
    EXPECT_EQ(remark(), seeded);
    ASSERT_TRUE(startRun(false));
    EXPECT_EQ(remark(), seeded) << "starting over is kept too";
    // The temporary folder is removed when this body ends, which is before TearDown, so the
    // service is stopped and the file name cleared here first.
    finishEmbeddedService();
    setEmbeddedServiceWorld(std::string(), false);
}

TEST_F(StartupEmbeddedService, AStartTheRunEndsBeforeTheFirstFrameNeverBeginsAndLeavesNothingWaiting)
{
    startWithLaunchRequest();
    // Finishing before the frame cancels the pending start. Its callback is not called at all, yet
    // the request that was waiting still has to be answered, with a failure.
    finishEmbeddedService();
    LaunchPhase::markFirstFrame();
    clock.flush();
    ASSERT_TRUE(waitFor([&] { return launch.calls() == 1; }));
    EXPECT_EQ(readyCalls, 0);
    EXPECT_EQ(launch.failures, 1) << "no service: the request fails as any unreachable one";
    EXPECT_TRUE(ServiceReadiness::isReady());
}

// ---- modules missing ------------------------------------------------------------------

TEST(StartupModules, WithoutTheQrModuleNoCodeIsReadAndTheScannerIsUnavailable)
{
    const QImage picture = pictureWithCode(QSize(400, 400), QStringLiteral("https://example.com/qr"));
    {
        NoModules none;
        EXPECT_FALSE(QrDecoder::isAvailable());
        EXPECT_TRUE(QrDecoder::read(picture).isEmpty());
        EXPECT_TRUE(ZHScanView::detectQRCodes(picture).isEmpty());
    }
    // Found where the build put it, the same picture reads.
    ASSERT_TRUE(QrDecoder::isAvailable());
    // The same process found no decoder a moment ago, so an earlier miss must not be remembered;
    // the module is looked for again.
    EXPECT_EQ(QrDecoder::read(picture), QStringList{QStringLiteral("https://example.com/qr")});
}

TEST(StartupModules, WithoutTheKeychainModuleSecretsAreKeptForTheRunOnly)
{
    NoModules none;
    const QByteArray savedMode = qgetenv("RWA_CREDENTIALS");
    // The mode is unset so that the store takes its default path and tries the keychain first.
    qunsetenv("RWA_CREDENTIALS");
    {
        VirtualClock clock;
        LocalCredentialStore store;
        // The store reports itself persistent until the first load finds no keychain module. From
        // then on it keeps secrets in memory, and setting, reading and removing them work as
        // before.
        EXPECT_TRUE(store.isPersistent()) << "the keychain is tried first";
        bool done = false;
        store.load({QStringLiteral("rwaToken")}, [&] { done = true; });
        EXPECT_TRUE(done) << "answered at once: there is no keychain to wait for";
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(store.secret(QStringLiteral("rwaToken")).isNull());
        store.setSecret(QStringLiteral("rwaToken"), QStringLiteral("tok-mem"));
        EXPECT_EQ(store.secret(QStringLiteral("rwaToken")), QStringLiteral("tok-mem"));
        store.removeSecret(QStringLiteral("rwaToken"));
        EXPECT_FALSE(store.hasSecret(QStringLiteral("rwaToken")));
    }
    qputenv("RWA_CREDENTIALS", savedMode);
}
