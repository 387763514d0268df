// Large replies through the real API client against the service double: bodies
// past a few hundred KiB are parsed on a worker and handed over on the main
// thread; bodies past the client's cap end in the too-large error.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/HeldPool.h"
#include "tests/support/JsonCompare.h"

#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

// A proposals-like reply of about `bytes` bytes (never more), padded to exactly that
// size with spaces after the object when `exact` is set.
std::string membersReply(qint64 bytes, bool exact = false)
{
    std::string body = R"({"Status":true,"Message":"ok","dating":[)";
    const std::string tail = "]}";
    for (int i = 0;; ++i) {
        std::string member = (i ? "," : "") + std::string(R"({"MemberID":)") + std::to_string(100000 + i)
                             + R"(,"displayName":"会员)" + std::to_string(i)
                             + R"(","Height":"175","Sex":false,"Score":4.5,"Photos":["/p/1.jpg",null]})";
        if (qint64(body.size() + member.size() + tail.size()) > bytes) break;
        body += member;
    }
    body += tail;
    if (exact && qint64(body.size()) < bytes) body.append(size_t(bytes - qint64(body.size())), ' ');
    return body;
}

} // namespace

class LargeReplyTest : public ApiFixture {
protected:
    // Callback threads, recorded by the callbacks themselves.
    struct Threads {
        QList<QThread*> seen;
    };
    CKHttpCommunicate::SuccessFn recordingSuccess(CallRecord& r, std::shared_ptr<Threads> threads)
    {
        return [inner = r.success(), threads](const QVariant& v) {
            threads->seen << QThread::currentThread();
            inner(v);
        };
    }
};

TEST_F(LargeReplyTest, LargeBodyIsParsedOnAWorkerAndHandedOverOnTheMainThread)
{
    const std::string big = membersReply(2 * 1024 * 1024);
    ASSERT_GT(qint64(big.size()), CKHttpCommunicate::kParseOffMainThreadBytes);
    primary.on("GET", v5("/Big"), Reply::text(big, "application/json; charset=utf-8"));
    primary.on("GET", v5("/Small"), Reply::json(R"({"Status":true})"));

    // Real threads for this test: the worker pool is held, so a parse sent to it waits.
    Scheduler::shared().setVirtual(false);
    HeldPool pool;
    int repliesFinished = 0;
    QObject::connect(client().HTTPManager()->network(), &QNetworkAccessManager::finished, window.get(),
                     [&repliesFinished] { ++repliesFinished; });

    auto* view = new QWidget(window.get());
    auto threads = std::make_shared<Threads>();
    CallRecord bigCall;
    CKHttpCommunicate::createRequest("/Big", {}, CKRequestTypeGET, recordingSuccess(bigCall, threads), bigCall.failure(), view);
    ASSERT_TRUE(waitFor([&] { return repliesFinished >= 1; }, 15000));
    processEvents(10);
    // The whole body is here, the main thread is free, and yet no callback: the
    // parse waits for a worker. The overlay stays up meanwhile.
    EXPECT_EQ(bigCall.calls(), 0);
    EXPECT_NE(LoadingOverlay::findIn(view), nullptr);

    // A small reply does not wait for a worker.
    CallRecord smallCall;
    CKHttpCommunicate::createRequest("/Small", {}, CKRequestTypeGET, recordingSuccess(smallCall, threads), smallCall.failure(),
                                     nullptr);
    ASSERT_TRUE(waitCalls(smallCall, 1));
    EXPECT_EQ(smallCall.successes, 1);
    EXPECT_EQ(bigCall.calls(), 0);

    pool.release();
    ASSERT_TRUE(waitCalls(bigCall, 1, 30000));
    EXPECT_EQ(bigCall.order, QStringList{QStringLiteral("success")});
    EXPECT_EQ(LoadingOverlay::findIn(view), nullptr);
    const std::optional<QVariant> qt = qtReading(QByteArray::fromStdString(big));
    ASSERT_TRUE(qt.has_value());
    EXPECT_TRUE(sameShape(bigCall.reply, *qt));
    ASSERT_EQ(threads->seen.size(), 2);
    for (QThread* t : threads->seen) EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST_F(LargeReplyTest, OnTheVirtualClockTheLargeReplyArrivesOnTheNextTurnWithItsEffectsInOrder)
{
    const std::string big = membersReply(600 * 1024);
    Reply reply = Reply::text(big, "application/json; charset=utf-8");
    reply.headers.push_back({"SecurityStatus", "false"}); // the service ends the session with this reply
    primary.on("GET", v5("/Big"), reply);
    UserDefaults::standard().setObject("MemberID", "42");
    UserDefaults::standard().setObject("rwaToken", "t-42");

    auto* view = new QWidget(window.get());
    bool overlayAtCallback = true;
    QVariant memberAtCallback = QStringLiteral("unset");
    CallRecord r;
    CKHttpCommunicate::createRequest(
        "/Big", {}, CKRequestTypeGET,
        [&, inner = r.success()](const QVariant& v) {
            overlayAtCallback = LoadingOverlay::findIn(view) != nullptr;
            memberAtCallback = UserDefaults::standard().objectForKey("MemberID");
            inner(v);
        },
        r.failure(), view);
    ASSERT_TRUE(waitCalls(r, 1, 30000));
    EXPECT_EQ(r.order, QStringList{QStringLiteral("success")});
    // The overlay is gone and the session already cleared when the caller hears of the reply.
    EXPECT_FALSE(overlayAtCallback);
    EXPECT_FALSE(memberAtCallback.isValid());
    EXPECT_EQ(r.reply.toMap().value("dating").toList().size(),
              qtReading(QByteArray::fromStdString(big))->toMap().value("dating").toList().size());
}

TEST_F(LargeReplyTest, BodiesPastTheCapEndInTheTooLargeError)
{
    // A smaller cap than the default (which admits lists of 100,000 members), so the
    // bodies stay small; the default's own limits are tried in test_api_member_lists.
    client().setMaximumBodyBytes(4LL * 1024 * 1024);
    const qint64 cap = client().maximumBodyBytes();
    struct Case {
        const char* path;
        qint64 bytes;
        bool read;
    };
    const Case cases[] = {
        {"/AtTheCap", cap, true}, {"/PastTheCap", cap + 1, false}, {"/FarPast", 3 * cap, false}, {"/PastAgain", cap + 1, false}};
    // With a charset parameter the double sends the body as it is (it compresses only a
    // bare "application/json", and slowly at these sizes), so the length is announced.
    for (const Case& c : cases)
        primary.on("GET", v5(c.path), Reply::text(membersReply(c.bytes, /*exact=*/true), "application/json; charset=utf-8"));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CallRecord r;
        CKHttpCommunicate::createRequest(c.path, {}, CKRequestTypeGET, r.success(), r.failure(), nullptr);
        ASSERT_TRUE(waitCalls(r, 1, 60000));
        processEvents();
        if (HasFatalFailure()) return;
        EXPECT_EQ(r.calls(), 1);
        if (c.read) {
            EXPECT_EQ(r.successes, 1);
            EXPECT_EQ(r.reply.typeId(), QMetaType::QVariantMap);
            EXPECT_GT(r.reply.toMap().value("dating").toList().size(), 10000);
        } else {
            EXPECT_EQ(r.failures, 1);
            EXPECT_EQ(r.error.code, NetworkErrorCode::DataLengthExceedsMaximum);
        }
    }
}
