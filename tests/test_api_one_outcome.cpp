// A request has exactly one outcome: the API client against the service doubles on
// loopback, with the faults that could end a request twice or never (a reply it cannot
// read after a 200, a time-out racing the reply, a host it cannot reach with the backup
// answering or not, an upload cut off or failing on both hosts, the network released
// under a call, the session ending or the caller's view going while it is under way, a
// redirect it refuses). Each case waits until nothing is under way, then lets every late
// event arrive, and counts the callbacks: one, of the expected kind.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/CuttingServer.h"

#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

QString unreachable()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(dbl::ServiceDouble::unusedPort());
}

Reply hanging(Reply r = Reply::json(R"({"Status":true,"Message":"late"})"))
{
    r.hang = true;
    return r;
}

QByteArray jpeg(int size)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(size, 'j') + QByteArray("\xFF\xD9", 2);
}


} // namespace

class ApiOneOutcomeTest : public ApiFixture {
public:
    using ApiFixture::backup;
    using ApiFixture::clock;
    using ApiFixture::pointClientAt;
    using ApiFixture::primary;

    // The same request as a model request: its model comes to the success record.
    void sendModel(const QString& path, int method, CallRecord& r, QWidget* view = nullptr)
    {
        CKHttpCommunicate::createModelRequest<QVariant>(
            path, {}, method, [](const QVariant& reply) { return reply; }, [s = r.success()](QVariant& model) { s(model); },
            r.failure(), view);
    }
    std::unique_ptr<CuttingServer> cutting;

    void sendUpload(const QString& path, CallRecord& r)
    {
        CKHttpCommunicate::createRequest(
            path, {{"memberId", "1"}}, {{"myPhoto", jpeg(20000)}}, 0, r.success(), [](qint64, qint64) {}, r.failure());
    }
    // Waits until no call is under way, then lets whatever could still come arrive: the
    // released replies, the late ends of aborted transfers, deferred deletions, workers.
    void settleAll()
    {
        EXPECT_TRUE(waitFor([] { return client().callsUnderWay() == 0; }, 20000)) << client().callsUnderWay();
        primary.releaseHung();
        backup.releaseHung();
        for (int i = 0; i < 10; ++i) {
            processEvents(5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        clock.advance(CKHttpCommunicate::sharedInstance().HTTPManager()->requestSerializer().timeoutIntervalMs * 2);
        processEvents(10);
    }
};

TEST_F(ApiOneOutcomeTest, EveryFaultEndsTheRequestOnceWithTheOutcomeItShould)
{
    enum Kind { Plain, Model, Upload };
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(ApiOneOutcomeTest&)> arrange; // doubles and hosts
        // What happens while the request is under way (it has reached the double when `waits`).
        std::function<void(ApiOneOutcomeTest&, QPointer<QWidget>&)> meanwhile;
        bool waits;          // wait for the request at the primary double before `meanwhile`
        const char* outcome; // "success" or "failure"
        int code;            // the failure's code (0: any code)
    };
    const std::string path = "/Member/Info";
    auto onPrimary = [path](Reply r) { return [path, r](ApiOneOutcomeTest& t) { t.primary.on("POST", "/v5" + path, r); }; };
    auto timeOut = [](ApiOneOutcomeTest& t, QPointer<QWidget>&) {
        processEvents(3);
        t.clock.advance(15'000);
        // The reply the time-out stopped is let go right after.
        t.primary.releaseHung();
    };
    auto primaryUnreachable = [path](Reply backupReply) {
        return [path, backupReply](ApiOneOutcomeTest& t) {
            t.pointClientAt(unreachable(), qs(t.backup.root()));
            t.backup.on("POST", "/v5" + path, backupReply);
        };
    };
    auto bothUnreachable = [](ApiOneOutcomeTest& t) { t.pointClientAt(unreachable(), unreachable()); };
    const std::string invalidUtf8 = "\xff\xfe\xfd";
    // Past the size read on the main thread.
    const std::string largeBroken = R"({"Pad":")" + std::string(size_t(CKHttpCommunicate::kParseOffMainThreadBytes) + 1024, 'x');

    const Case cases[] = {
        {"a 200 whose JSON breaks off", Plain, onPrimary(Reply::json(R"({"Status":tr)")), {}, false, "success", 0},
        {"a 200 that is no UTF-8", Plain, onPrimary(Reply::json(invalidUtf8)), {}, false, "success", 0},
        {"a 200 read on a worker whose JSON breaks off", Plain, onPrimary(Reply::json(largeBroken)), {}, false, "success", 0},
        {"a model request's 200 whose JSON breaks off",
         Model,
         onPrimary(Reply::json(R"([{"ID":1},{"ID")")),
         {},
         false,
         "success",
         0},
        {"a time-out racing the reply", Plain, onPrimary(hanging()), timeOut, true, "failure", NetworkErrorCode::TimedOut},
        {"a model request's time-out racing the reply", Model, onPrimary(hanging()), timeOut, true, "failure",
         NetworkErrorCode::TimedOut},
        {"an upload's time-out racing the reply", Upload, onPrimary(hanging()), timeOut, true, "failure",
         NetworkErrorCode::TimedOut},
        {"an unreachable host, the backup answering",
         Plain,
         primaryUnreachable(Reply::json(R"({"Status":true})")),
         {},
         false,
         "success",
         0},
        {"an unreachable host, the backup answering a model request",
         Model,
         primaryUnreachable(Reply::json(R"({"Status":true})")),
         {},
         false,
         "success",
         0},
        {"an unreachable host, the backup refusing",
         Plain,
         primaryUnreachable(Reply::json("{}", 500)),
         {},
         false,
         "failure",
         NetworkErrorCode::BadServerResponse},
        {"both hosts unreachable", Plain, bothUnreachable, {}, false, "failure", NetworkErrorCode::CannotConnectToHost},
        {"an upload with both hosts unreachable",
         Upload,
         bothUnreachable,
         {},
         false,
         "failure",
         NetworkErrorCode::CannotConnectToHost},
        {"an upload to an unreachable host, the backup answering",
         Upload,
         primaryUnreachable(Reply::json(R"({"Status":true})")),
         {},
         false,
         "success",
         0},
        {"an upload cut off while it is sent",
         Upload,
         [](ApiOneOutcomeTest& t) {
             t.cutting = std::make_unique<CuttingServer>();
             t.pointClientAt(t.cutting->root(), qs(t.backup.root()));
         },
         {},
         false,
         "failure",
         NetworkErrorCode::NetworkConnectionLost},
        {"the network released under the call", Plain, onPrimary(hanging()),
         [](ApiOneOutcomeTest&, QPointer<QWidget>&) { client().HTTPManager()->releaseNetwork(); }, true, "failure",
         NetworkErrorCode::Cancelled},
        {"the session ending while the call is under way", Plain, onPrimary(hanging()),
         [](ApiOneOutcomeTest& t, QPointer<QWidget>&) {
             CKHttpCommunicate::clearStoredSession();
             t.primary.releaseHung();
         },
         true, "success", 0},
        {"the caller's view gone while the call is under way", Model, onPrimary(hanging()),
         [](ApiOneOutcomeTest& t, QPointer<QWidget>& view) {
             delete view.data();
             t.primary.releaseHung();
         },
         true, "success", 0},
        {"a redirect to another origin",
         Plain,
         [path](ApiOneOutcomeTest& t) {
             Reply moved = Reply::text("", "text/plain", 302);
             moved.headers = {{"Location", t.backup.root() + "/v5" + path}};
             t.primary.on("POST", "/v5" + path, moved);
             t.backup.on("POST", "/v5" + path, Reply::json("{}"));
         },
         {},
         false,
         "failure",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pointClientAt(qs(primary.root()), qs(backup.root()));
        newWindow();
        c.arrange(*this);
        QPointer<QWidget> view = new QWidget(window.get());
        CallRecord r;
        const size_t before = primary.requestCount();
        switch (c.kind) {
        case Plain:
            CKHttpCommunicate::createRequest(QString::fromStdString(path), {}, 0, r.success(), r.failure(), view);
            break;
        case Model:
            sendModel(QString::fromStdString(path), 0, r, view);
            break;
        case Upload:
            sendUpload(QString::fromStdString(path), r);
            break;
        }
        if (c.waits) ASSERT_TRUE(waitFor([&] { return primary.requestCount() > before; })) << "nothing reached the double";
        if (c.meanwhile) c.meanwhile(*this, view);
        ASSERT_TRUE(waitCalls(r, 1, 15000)) << "the request never ended";
        settleAll();
        EXPECT_EQ(r.order.join(u',').toStdString(), std::string(c.outcome));
        if (QLatin1String(c.outcome) == QLatin1String("failure") && c.code) EXPECT_EQ(r.error.code, c.code);
        EXPECT_EQ(client().callsUnderWay(), 0);
        EXPECT_FALSE(NetworkActivity::shared().isNetworkActivityIndicatorVisible());
        if (view) EXPECT_EQ(LoadingOverlay::findIn(view), nullptr) << "the loading cover stays";
        delete view.data();
    }
}

// A request whose connection closes after the service took it, before any answer, is not
// sent again: the service may have acted on it (a message, a registration, a photo). The
// member is told, and the request ends once, as a lost connection.
TEST_F(ApiOneOutcomeTest, ARequestWhoseConnectionDropsAfterItWentOutIsNotSentAgain)
{
    enum Kind { Plain, Model, Upload };
    const struct {
        const char* name;
        Kind kind;
        int method;
    } cases[] = {
        {"a form", Plain, CKRequestTypePOST},
        {"a form put", Plain, CKRequestTypePUT},
        {"a model request", Model, CKRequestTypePOST},
        {"an upload", Upload, CKRequestTypePOST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newWindow();
        CuttingServer server(true);
        pointClientAt(server.root(), server.root());
        CallRecord r;
        const QString path = QStringLiteral("/Member/addUserMessage");
        const QVariantMap form{{QStringLiteral("message"), QStringLiteral("你好")}};
        switch (c.kind) {
        case Plain:
            CKHttpCommunicate::createRequest(path, form, c.method, r.success(), r.failure());
            break;
        case Model:
            CKHttpCommunicate::createModelRequest<QVariant>(
                path, form, c.method, [](const QVariant& reply) { return reply; },
                [s = r.success()](QVariant& model) { s(model); }, r.failure());
            break;
        case Upload:
            sendUpload(path, r);
            break;
        }
        ASSERT_TRUE(waitCalls(r, 1, 15000)) << "the request never ended";
        EXPECT_TRUE(hudTexts().contains(QStringLiteral("网络异常"))) << hudTexts().join(u',').toStdString();
        settleAll();
        EXPECT_EQ(server.requests(), 1) << "sent again after the service took it";
        EXPECT_EQ(r.order.join(u',').toStdString(), "failure");
        EXPECT_EQ(r.error.code, NetworkErrorCode::NetworkConnectionLost);
    }
}
