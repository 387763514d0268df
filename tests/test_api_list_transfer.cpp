// A list read into a model travels on a thread of its own: its body is read where the
// bytes arrive, so a main thread that is busy (or held) for the whole transfer does not
// slow it, and the main thread never touches the body. The session's cookie goes with
// it, and a cookie of its reply is kept only while the session it was sent in lasts.
#include "tests/support/ApiTestFixture.h"

#include "foundation/models/MemberList.h"
#include "platform/core/CredentialStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThread>

#include <atomic>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

CKHttpCommunicate& client()
{
    return CKHttpCommunicate::sharedInstance();
}

std::string memberList(int count)
{
    std::string body = R"({"Status":true,"dating":[)";
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(100000 + i);
        if (i) body += ',';
        body += R"({"MatchID":")" + id + R"(","MemberID":)" + id + R"(,"displayName":"会员)" + std::to_string(i)
                + R"(","birthday":)" + std::to_string(20 + i % 20) + R"(,"MemberPhotoPaths":"/p/)" + id + R"(_1.png"})";
    }
    return body + "]}";
}

// Loads `path` into a member list; the record's count is -1 until it is taken.
struct ListCall {
    std::shared_ptr<qsizetype> taken = std::make_shared<qsizetype>(-1);
    std::shared_ptr<std::optional<NetworkError>> error = std::make_shared<std::optional<NetworkError>>();

    void send(const QString& path)
    {
        CKHttpCommunicate::createModelRequest<MemberList>(
            path, {}, CKRequestTypeGET, [](const QVariant& reply) { return memberListFrom(reply, QStringLiteral("dating")); },
            [taken = taken](MemberList& list) { *taken = list.members.size(); },
            [error = error](const NetworkError& e) { *error = e; });
    }
    bool ended() const { return *taken >= 0 || error->has_value(); }
};

} // namespace

class ListTransferTest : public ApiFixture {};

TEST_F(ListTransferTest, TheWholeBodyIsReadWhileTheMainThreadIsHeld)
{
    // Several MB: far more than the sockets and the reply may hold unread.
    constexpr int kMembers = 100000;
    const std::string body = memberList(kMembers);
    ASSERT_GT(body.size(), size_t(10 * 1024 * 1024));
    primary.on("GET", v5("/Members"), Reply::text(body, "application/json; charset=utf-8"));
    Scheduler::shared().setVirtual(false);

    // The transfer's end, heard on the thread it ends on, while the main thread waits.
    QSemaphore ended;
    std::atomic<QThread*> endedOn{nullptr};
    std::atomic<qint64> bodyBytes{-1};
    QNetworkAccessManager* bodies = CKHttpCommunicateBodyThread::shared().network();
    const QMetaObject::Connection watch = QObject::connect(
        bodies, &QNetworkAccessManager::finished, bodies,
        [&](QNetworkReply* reply) {
            if (reply->url().path() != QLatin1String("/v5/Members")) return;
            endedOn = QThread::currentThread();
            bodyBytes = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            ended.release();
        },
        Qt::DirectConnection);

    ListCall call;
    call.send(QStringLiteral("/Members"));
    // The main thread turns no loop from here until the transfer has ended: were any of the
    // body read on it, the transfer would wait for it and never end.
    const bool endedWhileHeld = ended.tryAcquire(1, 90000);
    QObject::disconnect(watch);
    ASSERT_TRUE(endedWhileHeld) << "the body waited for the main thread";
    EXPECT_NE(endedOn.load(), QThread::currentThread());
    EXPECT_EQ(bodyBytes.load(), qint64(body.size()));

    // The list comes to the main thread whole.
    ASSERT_TRUE(waitFor([&] { return call.ended(); }, 120000));
    EXPECT_FALSE(call.error->has_value());
    EXPECT_EQ(*call.taken, kMembers);
}

TEST_F(ListTransferTest, AListCarriesTheSessionCookieAndKeepsItsReplysCookieOnlyInItsSession)
{
    Reply login = Reply::json(R"({"Status":2})");
    login.headers = {{"Set-Cookie", "ECM_ID=first; Path=/"}};
    primary.on("POST", v5("/Member/Login"), login);
    struct Case {
        const char* name;
        bool logOutMeanwhile;
    };
    for (const Case c : {Case{"the session lasts", false}, Case{"the member logs out meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        CallRecord signIn;
        CKHttpCommunicate::createRequest("/Member/Login", {}, CKRequestTypePOST, signIn.success(), signIn.failure());
        ASSERT_TRUE(waitCalls(signIn, 1));

        Reply list = Reply::json(memberList(3));
        list.headers = {{"Set-Cookie", "ECM_ID=second; Path=/"}};
        list.hang = true;
        primary.on("GET", v5("/Members"), list);
        primary.clearRequests();
        ListCall call;
        call.send(QStringLiteral("/Members"));
        ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(v5("/Members")).empty(); }));
        // The session cookie went with the list's request.
        const dbl::Request sent = primary.requestsTo(v5("/Members")).back();
        ASSERT_EQ(sent.cookies.count("ECM_ID"), 1u);
        EXPECT_EQ(sent.cookies.at("ECM_ID"), "first");

        if (c.logOutMeanwhile) CKHttpCommunicate::clearStoredSession();
        primary.releaseHung();
        ASSERT_TRUE(waitFor([&] { return call.ended(); }, 20000));
        EXPECT_EQ(*call.taken, 3);

        QStringList jar;
        for (const QNetworkCookie& cookie : client().HTTPManager()->cookieStorage()->allStoredCookies())
            if (cookie.name() == "ECM_ID") jar << QString::fromLatin1(cookie.value());
        if (c.logOutMeanwhile) {
            EXPECT_TRUE(jar.isEmpty()) << jar.join(u',').toStdString();
            EXPECT_FALSE(CredentialStore::shared().hasSecret(QStringLiteral("ECM_ID")));
        } else {
            EXPECT_EQ(jar, QStringList{QStringLiteral("second")});
            EXPECT_TRUE(CredentialStore::shared().secret(QStringLiteral("ECM_ID")).contains(QStringLiteral("ECM_ID=second")));
        }
        CKHttpCommunicate::clearStoredSession();
    }
}

TEST_F(ListTransferTest, AListThatStallsTimesOutOnTheClock)
{
    const qint64 timeoutMs = client().HTTPManager()->requestSerializer().timeoutIntervalMs;
    Reply stalled = Reply::json(memberList(3));
    stalled.hang = true;
    primary.on("GET", v5("/Stalled"), stalled);
    ListCall call;
    call.send(QStringLiteral("/Stalled"));
    ASSERT_TRUE(waitFor([&] { return !primary.requestsTo(v5("/Stalled")).empty(); }));
    processEvents(3);
    clock.advance(timeoutMs - 1);
    processEvents(3);
    EXPECT_FALSE(call.ended()) << "ended before its time-out";
    clock.advance(2);
    ASSERT_TRUE(waitFor([&] { return call.ended(); }));
    ASSERT_TRUE(call.error->has_value());
    EXPECT_EQ((*call.error)->code, NetworkErrorCode::TimedOut);
    EXPECT_EQ(*call.taken, -1);
    primary.releaseHung();
}
