// The sample service as the run command uses it: every code it sends reaches the
// member only through the terminal (never a reply), and a member who registers while
// it runs starts with no history of its own.
#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleArrangement.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

using namespace rwa::dbl;

namespace {

class SampleServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(service.start(), 0);
        service.loadSampleData(service.root() + "/img");
    }
    void TearDown() override { service.stop(); }

    SampleWorld& world() { return *service.sampleWorld(); }

    httplib::Result post(const std::string& path, const httplib::Params& form, const httplib::Headers& headers = {})
    {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(5, 0);
        return c.Post(path, headers, form);
    }
    httplib::Result get(const std::string& target, const httplib::Headers& headers)
    {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(5, 0);
        return c.Get(target, headers);
    }

    static httplib::Headers session(long long memberId, const std::string& token)
    {
        return {{"appID", std::to_string(memberId)}, {"appToken", token}};
    }
    httplib::Headers sampleSession() { return session(sampleAccount().memberId, sampleAccount().token); }

    // Registers a new member by phone as the app does; returns its session headers.
    httplib::Headers registerNewcomer(const std::string& phone)
    {
        auto sent = post("/v5/Personal/SendValidateCodeToPhone", {{"phone", phone}});
        EXPECT_TRUE(sent && sent->status == 200);
        auto checked = post("/v5/Personal/CheckValidateCode", {{"phone", phone}, {"verifyCode", lastSmsCode(world(), phone)}});
        EXPECT_TRUE(checked && checked->body.find("验证成功") != std::string::npos) << (checked ? checked->body : "");
        auto made = post("/v5/Personal/RegisterMember",
                         {{"phone", phone}, {"Password", "newpass1"}, {"displayName", "新会员"}, {"sex", "1"}});
        EXPECT_TRUE(made);
        if (!made) return {};
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(made->body)).object();
        EXPECT_TRUE(o.value("Status").toBool()) << made->body;
        return session(o.value("MemberID").toInteger(), o.value("rwaToken").toString().toStdString());
    }

    ServiceDouble service;
};

struct CodeCase {
    const char* what;
    const char* path;
    httplib::Params form;
    bool signedIn;
    std::string address;   // where the code goes
    bool registrationArea; // its code is read with lastSmsCode, else accountLastCode
};

TEST_F(SampleServiceTest, EveryCodeSentIsPrintedAndNoReplyCarriesIt)
{
    const std::string known = sampleAccount().phone;
    const CodeCase cases[] = {
        {"registration", "/v5/Personal/SendValidateCodeToPhone", {{"phone", "15900004321"}}, false, "15900004321", true},
        {"password reset", "/v5/Personal/SendValidateCodeToPhone", {{"phone", known}, {"codeType", "1"}}, false, known, false},
        {"phone change",
         "/v5/Personal/SendValidateCodeToPhone",
         {{"phone", "15900005555"}, {"memberId", "10000"}},
         true,
         "15900005555",
         false},
        {"binding of a signed-in member",
         "/v5/Member/SendValidateCodeToPhone",
         {{"phone", "15900006666"}},
         true,
         "15900006666",
         false},
        {"binding of a first social sign-in", "/v5/Member/SendValidateCodeToPhone", {{"phone", known}}, false, known, true},
        {"mail change", "/v5/Personal/SendValidEmail", {{"newEmail", "me@example.com"}}, true, "me@example.com", false},
    };
    // The codes go to the terminal under the double's logging category, shown by default.
    static std::string logged;
    static std::mutex loggedMutex;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            std::lock_guard<std::mutex> lock(loggedMutex);
            logged += std::string(context.category ? context.category : "") + ": " + message.toStdString() + "\n";
        });
    const auto printedSince = [] {
        std::lock_guard<std::mutex> lock(loggedMutex);
        std::string out;
        out.swap(logged);
        return out;
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        printedSince();
        auto reply = post(c.path, c.form, c.signedIn ? sampleSession() : httplib::Headers{});
        const std::string printed = printedSince();
        ASSERT_TRUE(reply);
        const std::string code = c.registrationArea ? lastSmsCode(world(), c.address) : accountLastCode(world(), c.address);
        ASSERT_EQ(code.size(), 6u) << reply->body;
        EXPECT_NE(reply->body.find("验证码已发送"), std::string::npos) << reply->body;
        EXPECT_EQ(reply->body.find(code), std::string::npos) << "the reply carries the code: " << reply->body;
        EXPECT_NE(printed.find(c.address), std::string::npos) << printed;
        EXPECT_NE(printed.find(code), std::string::npos) << printed;
        EXPECT_EQ(printed.rfind("rwa.double: ", 0), 0u) << printed;
    }
    qInstallMessageHandler(previous);
}

// What a member's history answers hold: how many records, or the sum of the badge counts.
int historySize(const std::string& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    if (doc.isArray()) {
        const QJsonArray rows = doc.array();
        // The badge counts: one object of "...Count" fields.
        if (rows.size() == 1 && rows.at(0).toObject().contains("MessageCount")) {
            int sum = 0;
            const QJsonObject c = rows.at(0).toObject();
            for (const QString& key : c.keys())
                if (key.endsWith(QLatin1String("Count")) && key != QLatin1String("MatchmakerCount"))
                    sum += c.value(key).toString().toInt();
            return sum;
        }
        return static_cast<int>(rows.size());
    }
    // A page of a list: the first array it holds.
    const QJsonObject o = doc.object();
    for (const QString& key : o.keys())
        if (o.value(key).isArray()) return static_cast<int>(o.value(key).toArray().size());
    return 0;
}

TEST_F(SampleServiceTest, ANewcomerStartsWithEmptyListsAndZeroBadges)
{
    const httplib::Headers newcomer = registerNewcomer("15900007777");
    ASSERT_FALSE(newcomer.empty());
    const char* const targets[] = {
        "/v5/Member/GetMemberDigitalAngleJson",
        "/v5/Dating/GetConfirmDating?GetType=1&PageIndex=1",
        "/v5/Dating/GetConfirmDating?GetType=2&PageIndex=1",
        "/v5/Dating/GetConfirmDating?GetType=3&PageIndex=1",
        "/v5/Dating/GetConsiderDatingList?PageIndex=1",
        "/v5/Dating/GetPendingDating?id=0",
        "/v5/Dating/GetReachDating?id=0",
        "/v5/Dating/GetExpiredDating?showListType=expired",
    };
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        auto mine = get(target, newcomer);
        auto sample = get(target, sampleSession());
        ASSERT_TRUE(mine && sample);
        // The sample member has a history here; the newcomer has none.
        EXPECT_GT(historySize(sample->body), 0) << sample->body;
        EXPECT_EQ(historySize(mine->body), 0) << mine->body;
    }
    // Signed in again with its stored session, the newcomer is neither verified nor has
    // photos (the app then asks for both).
    const std::string id = newcomer.find("appID")->second;
    auto again = post("/v5/Member/CheckLogin", {{"MemberID", id}}, newcomer);
    ASSERT_TRUE(again);
    const QJsonObject signedIn = QJsonDocument::fromJson(QByteArray::fromStdString(again->body)).object();
    EXPECT_EQ(signedIn.value("Status").toInt(), 2) << again->body;
    EXPECT_EQ(signedIn.value("validateSatus").toInt(-1), 0) << again->body;
    EXPECT_EQ(signedIn.value("PhotoNo").toInt(-1), 0) << again->body;
    // The newcomer's own fields stay in the badge reply.
    auto badges = get("/v5/Member/GetMemberDigitalAngleJson", newcomer);
    ASSERT_TRUE(badges);
    EXPECT_NE(badges->body.find("validateStatus"), std::string::npos) << badges->body;
    // Its summary tells an album not started, as the sample member's tells one with photos.
    auto summary = [&](const httplib::Headers& who) {
        auto reply = get("/v5/Member/GetMyInfo", who);
        return reply ? QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object().value("MyInfo").toObject()
                     : QJsonObject();
    };
    EXPECT_EQ(summary(newcomer).value("PtotoStatus"), QJsonValue(false));
    EXPECT_EQ(summary(sampleSession()).value("PtotoStatus"), QJsonValue(true));
    // And its three invitations through the agent, as the sign-in told it.
    const QJsonObject counts = QJsonDocument::fromJson(QByteArray::fromStdString(badges->body)).array().at(0).toObject();
    EXPECT_EQ(counts.value("MatchmakerCount").toString(), QStringLiteral("3")) << badges->body;
}

// The verification pop-up binds a number that is no other member's: one that signs
// another member in is refused, its code left unspent; a free one is bound.
TEST_F(SampleServiceTest, APhoneBindsOnlyWhenNoOtherMemberHasIt)
{
    const httplib::Headers newcomer = registerNewcomer("15900008888");
    ASSERT_FALSE(newcomer.empty());
    // A registered number's code comes from the registration's area, a new one's from the account's.
    auto bind = [&](const std::string& phone, bool registered) {
        auto sent = post("/v5/Member/SendValidateCodeToPhone", {{"phone", phone}}, newcomer);
        EXPECT_TRUE(sent && sent->status == 200);
        const std::string code = registered ? lastSmsCode(world(), phone) : accountLastCode(world(), phone);
        auto reply = post("/v5/Member/MemberBindMobile",
                          {{"MemberID", newcomer.find("appID")->second}, {"mobile", phone}, {"verifyCode", code}}, newcomer);
        return reply ? QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object() : QJsonObject();
    };
    const QJsonObject taken = bind(sampleAccount().phone, true);
    EXPECT_FALSE(taken.value("Status").toBool());
    EXPECT_EQ(taken.value("Message").toString(), QStringLiteral("该手机号已被使用"));
    auto again = post("/v5/Member/Login", {{"username", sampleAccount().phone}, {"password", sampleAccount().password}});
    ASSERT_TRUE(again);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(again->body)).object().value("MemberID").toInteger(),
              sampleAccount().memberId)
        << "the number still signs its own member in";
    const QJsonObject free = bind("13912345670", false);
    EXPECT_TRUE(free.value("Status").toBool());
    EXPECT_EQ(free.value("Message").toString(), QStringLiteral("绑定成功"));
}

// A name of blanks names no one: refused as an empty one; a name is kept as sent.
TEST_F(SampleServiceTest, ANameOfBlanksIsRefused)
{
    const httplib::Headers newcomer = registerNewcomer("15900009999");
    ASSERT_FALSE(newcomer.empty());
    for (const char* blank : {"", "   ", " \t "}) {
        SCOPED_TRACE(blank);
        auto reply = post("/v5/Personal/SaveUsername", {{"newUsername", blank}}, newcomer);
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("用户名不能为空"), std::string::npos) << reply->body;
    }
    auto named = post("/v5/Personal/SaveUsername", {{"newUsername", " 小雨 "}}, newcomer);
    ASSERT_TRUE(named);
    EXPECT_NE(named->body.find("用户名修改成功"), std::string::npos) << named->body;
}

// Looking at the identity state, a review decided with nothing sent and the photo
// verification leave a verified member verified (the sign-in asked for the identity
// again after the member had only looked at it); a newcomer's state reads as nothing sent.
TEST_F(SampleServiceTest, AVerifiedMemberStaysVerifiedWhateverItLooksAtOrSendsBesides)
{
    const SampleAccount& me = sampleAccount();
    auto object = [](const httplib::Result& r) {
        return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
    };
    auto verifiedAtSignIn = [&] {
        return object(post("/v5/Member/CheckLogin", {{"MemberID", std::to_string(me.memberId)}}, sampleSession()))
            .value("validateSatus")
            .toInt(-1);
    };
    auto identityState = [&](const httplib::Headers& who, bool byPost) {
        const QJsonObject o =
            object(byPost ? post("/v5/Personal/GetValidedMemeber", {}, who) : get("/v5/Personal/GetValidedMemeber", who));
        return std::pair{o.value("IDApproved").toInt(-9), o.value("IDImgApproved").toInt(-9)};
    };
    ASSERT_EQ(verifiedAtSignIn(), 1);
    const std::function<void()> steps[] = {
        [&] { EXPECT_EQ(identityState(sampleSession(), false), std::pair(1, 1)); },
        [&] { EXPECT_EQ(identityState(sampleSession(), true), std::pair(1, 1)); },
        [&] { accountDecideReview(world(), me.memberId, false); },
        [&] {
            httplib::Client c("127.0.0.1", service.port());
            const httplib::MultipartFormDataItems photos = {{"myPhoto", "picture-1", "a.jpg", "image/jpeg"},
                                                            {"myPhoto2", "picture-2", "b.jpg", "image/jpeg"}};
            auto sent = c.Post("/v5/Personal/UploadIdCardPhoto", sampleSession(), photos);
            ASSERT_TRUE(sent);
            EXPECT_EQ(object(sent).value("Status").toBool(), true) << sent->body;
        },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        EXPECT_EQ(verifiedAtSignIn(), 1) << "the member is no longer verified";
        EXPECT_EQ(identityState(sampleSession(), false), std::pair(1, 1));
    }

    const httplib::Headers newcomer = registerNewcomer("15900006666");
    ASSERT_FALSE(newcomer.empty());
    EXPECT_EQ(identityState(newcomer, false), std::pair(-1, -1));
}

// The sample member re-activates each expired consideration: a member already under
// consideration again is not listed twice, one who is not comes back once.
TEST_F(SampleServiceTest, AReactivatedConsiderationIsListedOnce)
{
    auto rows = [&](const std::string& target) {
        QJsonArray out;
        auto reply = get(target, sampleSession());
        if (!reply) return out;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
        return o.value("ConsiderDating").toArray();
    };
    auto activeCount = [&](qint64 member) {
        int n = 0;
        for (int page = 1; page <= 20; ++page) {
            const QJsonArray list = rows("/v5/Dating/GetConsiderDatingList?PageIndex=" + std::to_string(page));
            if (list.isEmpty()) break;
            for (const QJsonValue& v : list) n += v.toObject().value("ToIDNo").toInteger() == member;
        }
        return n;
    };
    const QJsonArray expired = rows("/v5/Dating/ConsiderExpiredDating");
    ASSERT_FALSE(expired.isEmpty());
    int alreadyActive = 0;
    for (const QJsonValue& v : expired) {
        const QJsonObject row = v.toObject();
        const qint64 member = row.value("ToIDNo").toInteger();
        SCOPED_TRACE(member);
        alreadyActive += activeCount(member) > 0;
        auto done = post(
            "/v5/Dating/RestartConsiderDating",
            {{"MemberID", std::to_string(sampleAccount().memberId)}, {"MatchID", row.value("MatchID").toString().toStdString()}},
            sampleSession());
        ASSERT_TRUE(done);
        EXPECT_NE(done->body.find("重新生效成功"), std::string::npos) << done->body;
        EXPECT_EQ(activeCount(member), 1);
    }
    EXPECT_GT(alreadyActive, 0) << "the sample has members both expired and under consideration";
    EXPECT_TRUE(rows("/v5/Dating/ConsiderExpiredDating").isEmpty());
}

// The arrangement badge counts the invitations waiting for the member's answer: each
// one answered comes off it.
TEST_F(SampleServiceTest, ThePendingBadgeCountsTheInvitationsWaitingForAnAnswer)
{
    const ArrangementPartner& partner = arrangementPartner();
    auto login = post("/v5/Member/Login", {{"username", partner.phone}, {"password", partner.password}});
    ASSERT_TRUE(login);
    const QJsonObject signedIn = QJsonDocument::fromJson(QByteArray::fromStdString(login->body)).object();
    ASSERT_EQ(signedIn.value("Status").toInt(), 2) << login->body;
    const httplib::Headers me = session(partner.memberId, signedIn.value("rwaToken").toString().toStdString());
    auto badge = [&] {
        auto reply = get("/v5/Member/GetMemberDigitalAngleJson", me);
        if (!reply) return -1;
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).array();
        return rows.isEmpty() ? -1 : rows.at(0).toObject().value("DatingMatchCount").toString().toInt();
    };
    auto received = [&] {
        QList<qint64> out;
        auto reply = get("/v5/Dating/GetPendingDating?id=0", me);
        if (!reply) return out;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
        for (const QJsonValue& v : o.value("Pending").toArray())
            if (v.toObject().value("ToIDNo").toInteger() == partner.memberId) out << v.toObject().value("DatingNo").toInteger();
        return out;
    };
    QList<qint64> waiting = received();
    ASSERT_FALSE(waiting.isEmpty()) << "the partner has an invitation to answer";
    EXPECT_EQ(badge(), waiting.size());
    while (!waiting.isEmpty()) {
        auto answered = post("/v5/Dating/AcceptDating",
                             {{"MemberID", std::to_string(partner.memberId)},
                              {"DatingNo", std::to_string(waiting.takeFirst())},
                              {"UpdateStatus", "1"}},
                             me);
        ASSERT_TRUE(answered);
        EXPECT_EQ(badge(), received().size()) << answered->body;
    }
    EXPECT_EQ(badge(), 0);
}

// Each invitation through the agent takes one of the member's three: the badge counts
// and the sign-in reply say what is left, and with none left the next is refused.
TEST_F(SampleServiceTest, AgentInvitationsAreUsedUpOneByOne)
{
    const std::string me = std::to_string(sampleAccount().memberId);
    auto left = [&] {
        auto reply = get("/v5/Member/GetMemberDigitalAngleJson", sampleSession());
        if (!reply) return -1;
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).array();
        return rows.isEmpty() ? -1 : rows.at(0).toObject().value("MatchmakerCount").toString().toInt();
    };
    EXPECT_EQ(left(), 3);
    int sent = 0;
    std::string refusal;
    for (long long id = 20001; id <= 20018 && refusal.empty(); ++id) {
        auto r = post("/v5/Dating/SendDating", {{"MemberID", me}, {"MatchID", "M" + std::to_string(id)}, {"Status", "3"}},
                      sampleSession());
        ASSERT_TRUE(r);
        if (r->body.find("专员将尽快为您邀约") != std::string::npos) {
            ++sent;
            EXPECT_EQ(left(), 3 - sent);
        } else if (r->body.find("次数已用完") != std::string::npos) {
            refusal = r->body;
        }
    }
    EXPECT_EQ(sent, 3);
    EXPECT_FALSE(refusal.empty()) << "a fourth went through";
    EXPECT_EQ(left(), 0);
    auto again = post("/v5/Member/CheckLogin", {{"MemberID", me}}, sampleSession());
    ASSERT_TRUE(again);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(again->body)).object().value("MatchmakerCount").toInt(-1), 0)
        << again->body;
}

} // namespace
