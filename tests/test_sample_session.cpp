// The sample service knows a signed-in member by its token, as the service does:
// the real API client against the double with its sample data on loopback.
#include "tests/support/ApiTestFixture.h"

#include "platform/core/UserDefaults.h"
#include "servicedouble/SampleData.h"

#include <QVariantList>
#include <QVariantMap>

using namespace rwa;
using namespace rwa::test;

namespace {

// The method argument of createRequest(): kPost goes out as a POST, which is why the rule scripted
// for "POST" in the last test answers a kPost request.
constexpr int kPost = 0;
constexpr int kGet = 1;

// Signs a member in by writing the stored session directly, then sends real client requests to the
// doubles. A test calls storeSession() before request(), because the request carries whatever
// headers were last applied.
class SampleSessionTest : public ApiFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lines below already use both doubles. Both get
        // sample data, each with image addresses under its own root.
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        backup.loadSampleData(backup.root() + "/img");
    }

    // A member stored as a sign-in stores it; an empty token: none is stored
    // (e.g. the credential store lost it).
    void storeSession(long long memberId, const std::string& token)
    {
        UserDefaults& d = UserDefaults::standard();
        d.setObject(QStringLiteral("MemberID"), memberId);
        // The key is removed rather than set to an empty string, so a token left by the previous
        // case cannot linger.
        if (token.empty()) d.removeObjectForKey(QStringLiteral("rwaToken"));
        else d.setObject(QStringLiteral("rwaToken"), qs(token));
        d.synchronize();
        // Has to follow the writes above: the tests expect the next request's appToken header to
        // match the token just stored.
        CKHttpCommunicate::applySessionHeaders();
    }

    // Turns the asynchronous call into a blocking one. A refused session must still arrive through
    // the success callback, with the refusal told in the reply body. The checks are EXPECT_
    // because ASSERT_ cannot be used in a function that returns a value.
    QVariant request(const QString& path, const QVariantMap& params, int method)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure(), nullptr);
        EXPECT_TRUE(waitCalls(r, 1));
        EXPECT_EQ(r.successes, 1);
        return r.reply;
    }
};

struct TokenCase {
    const char* name;
    std::string token;
    bool accepted;
};

std::vector<TokenCase> tokenCases()
{
    // The last case uses the token of the next member number, so a token that belongs to somebody
    // else must fail as a made-up one does.
    const dbl::SampleAccount& me = dbl::sampleAccount();
    return {
        {"the member's own token", me.token, true},
        {"no token stored", "", false},
        {"a made-up token", "sample-token-x", false},
        {"another member's token", dbl::sampleToken(me.memberId + 1), false},
    };
}

} // namespace

TEST_F(SampleSessionTest, TheStoredSessionCheckNeedsTheMembersToken)
{
    const dbl::SampleAccount& me = dbl::sampleAccount();
    for (const TokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.name);
        storeSession(me.memberId, c.token);
        const QVariantMap reply =
            request(QStringLiteral("/Member/CheckLogin"), {{"MemberID", qs(std::to_string(me.memberId))}}, kPost).toMap();
        // Status 2 means the session holds and 1 that it was refused; both come as ordinary
        // replies.
        EXPECT_EQ(reply.value("Status").toInt(), c.accepted ? 2 : 1);
        if (c.accepted) {
            EXPECT_EQ(reply.value("MemberID").toLongLong(), me.memberId);
            EXPECT_EQ(reply.value("rwaToken").toString(), qs(me.token));
        } else {
            EXPECT_FALSE(reply.contains("rwaToken"));
            EXPECT_FALSE(reply.value("Message").toString().isEmpty());
        }
        // The double keeps requests from earlier cases too, so the latest one is taken from the
        // back.
        const auto sent = primary.requestsTo("/v5/Member/CheckLogin");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().header("appToken") == me.token, c.accepted);
    }
}

TEST_F(SampleSessionTest, MemberRequestsWithoutTheTokenEndTheSession)
{
    const dbl::SampleAccount& me = dbl::sampleAccount();
    const std::pair<QString, int> requests[] = {
        {QStringLiteral("/Member/GetMemberDigitalAngleJson"), kGet},
        {QStringLiteral("/Member/RegisterDevice"), kPost},
        {QStringLiteral("/Dating/MemberDatingJson"), kGet},
    };
    for (const auto& [path, method] : requests) {
        for (const TokenCase& c : tokenCases()) {
            SCOPED_TRACE(path.toStdString() + ": " + c.name);
            // Stored afresh on every pass, because a refused request clears the session that the
            // next case needs.
            storeSession(me.memberId, c.token);
            const QVariant reply = request(path, {{"MemberID", qs(std::to_string(me.memberId))}}, method);
            // Refused: the reply header "SecurityStatus" false made the client clear the session.
            EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("MemberID")).isValid(), c.accepted);
            if (c.accepted) {
                // The paths answer in different shapes: a map with a true Status, or a bare list,
                // which toMap() would turn into an empty map.
                EXPECT_TRUE(reply.toMap().value("Status").toBool() || reply.typeId() == QMetaType::QVariantList);
            } else {
                EXPECT_FALSE(reply.toMap().value("Status").toBool());
                EXPECT_TRUE(hudTexts().contains(QStringLiteral("抱歉！无权限查看"))) << hudTexts().join('|').toStdString();
            }
        }
    }
}

TEST_F(SampleSessionTest, ScriptedRepliesStillOverrideTheSampleSession)
{
    // Without a token the sample data would answer Status 1, so the 2 below can come from the
    // scripted reply alone.
    storeSession(dbl::sampleAccount().memberId, "");
    primary.on("POST", "/v5/Member/CheckLogin", dbl::Reply::json(R"({"Status":2,"Message":"ok","MemberID":7})"));
    const QVariantMap reply = request(QStringLiteral("/Member/CheckLogin"), {{"MemberID", "7"}}, kPost).toMap();
    EXPECT_EQ(reply.value("Status").toInt(), 2);
    EXPECT_EQ(reply.value("MemberID").toInt(), 7);
}
