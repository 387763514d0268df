// The sample service the run command embeds answers with records that hold together:
// a member is under consideration once, and a record's copied keys carry the value
// they were copied from.
#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleRegistration.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace rwa::dbl;

namespace {

class SampleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(service.start(), 0);
        service.loadSampleData(service.root() + "/img");
    }
    void TearDown() override { service.stop(); }

    QJsonDocument get(const std::string& target)
    {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(5, 0);
        const httplib::Headers session{{"appID", std::to_string(sampleAccount().memberId)}, {"appToken", sampleAccount().token}};
        auto r = c.Get(target, session);
        EXPECT_TRUE(r && r->status == 200);
        return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)) : QJsonDocument();
    }
    std::string me() const { return std::to_string(sampleAccount().memberId); }
    httplib::Headers session() const
    {
        return {{"appID", std::to_string(sampleAccount().memberId)}, {"appToken", sampleAccount().token}};
    }
    QJsonObject post(const std::string& path, const httplib::Params& form, const httplib::Headers& headers)
    {
        httplib::Client c("127.0.0.1", service.port());
        c.set_read_timeout(5, 0);
        auto r = c.Post(path, headers, form);
        EXPECT_TRUE(r && r->status == 200);
        return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
    }

    ServiceDouble service;
};

} // namespace

// Page after page, the list under consideration names each member once.
TEST_F(SampleRecordsTest, EachMemberIsUnderConsiderationOnce)
{
    std::map<long long, int> seen;
    int rows = 0;
    for (int page = 1; page <= 5; ++page) {
        const QJsonArray list = get("/v5/Dating/GetConsiderDatingList?MemberID=" + me() + "&PageIndex=" + std::to_string(page))
                                    .object()
                                    .value("ConsiderDating")
                                    .toArray();
        for (const QJsonValue& v : list) {
            ++rows;
            ++seen[v.toObject().value("ToIDNo").toInteger()];
        }
    }
    EXPECT_GT(rows, 10) << "the list fills more than one page";
    for (const auto& [member, times] : seen) EXPECT_EQ(times, 1) << "member " << member;
}

// The keys a record copies from another carry that key's value: the profile's places and
// liked marks, the confirmed date's main photo.
TEST_F(SampleRecordsTest, CopiedKeysCarryTheirSourcesValue)
{
    for (const SampleMember& m : sampleMembers()) {
        SCOPED_TRACE(m.displayName);
        const QJsonObject p =
            get("/v5/Member/ViewToMember?MemberID=" + me() + "&ToMemberID=" + std::to_string(m.memberId)).object();
        for (const char* key : {"OriginProvince", "ResidenceProvince", "JobProvince"})
            EXPECT_EQ(p.value(key).toString().toStdString(), m.province) << key;
        for (const char* key : {"OriginCity", "ResidenceCity", "JobCity"})
            EXPECT_EQ(p.value(key).toString().toStdString(), m.city) << key;
        // The liked mark is there, a number, and both its keys agree.
        EXPECT_TRUE(p.value("SayGood").isDouble()) << "no liked mark";
        EXPECT_EQ(p.value("HasProfileSayGood"), p.value("SayGood"));
    }
    const QJsonArray dates = get("/v5/Dating/GetConfirmDating?MemberID=" + me() + "&PageIndex=1&GetType=1").array();
    ASSERT_FALSE(dates.isEmpty());
    for (const QJsonValue& d : dates) {
        const std::string no = d.toObject().value("DatingNo").toString().toStdString();
        SCOPED_TRACE(no);
        const QJsonObject detail = get("/v5/Dating/GetConfirmDatingDtl?MemberID=" + me() + "&DatingNo=" + no)
                                       .object()
                                       .value("ConfirmDatingDtl")
                                       .toObject();
        EXPECT_FALSE(detail.value("MinMainPhoto").toString().isEmpty());
        EXPECT_EQ(detail.value("MainPhoto"), detail.value("MinMainPhoto"));
    }
}

// Binding a first social sign-in to a registered number takes the code sent for it,
// also when the code was asked for while an earlier session still stood.
TEST_F(SampleRecordsTest, TheCodeSentToARegisteredNumberBindsASocialAccount)
{
    const std::string phone = sampleAccount().phone;
    const struct {
        const char* name;
        bool withSession;
    } cases[] = {{"an earlier session", true}, {"no session", false}}; // a binding renews the session's token
    int n = 0;
    QJsonObject last;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject sent =
            post("/v5/Member/SendValidateCodeToPhone", {{"phone", phone}}, c.withSession ? session() : httplib::Headers{});
        EXPECT_TRUE(sent.value("Status").toBool());
        const std::string info = "{\"SocialType\":\"wx\",\"OpenID\":\"oBind" + std::to_string(++n) + "\"}";
        const QJsonObject bound =
            post("/v5/Member/CheckValidateCodeAutoLogin",
                 {{"SocialInfo", info}, {"mobile", phone}, {"verifyCode", lastSmsCode(*service.sampleWorld(), phone)}}, {});
        EXPECT_EQ(bound.value("Status").toInt(), 2) << bound.value("Message").toString().toStdString();
        last = bound;
    }
    // The bound member is signed in as with the phone: the same reply (photo count,
    // identity state and all), only the renewed token aside.
    QJsonObject byPhone = post("/v5/Member/Login", {{"username", phone}, {"password", sampleAccount().password}}, {});
    ASSERT_EQ(byPhone.value("Status").toInt(), 2);
    EXPECT_GT(byPhone.value("PhotoNo").toInt(), 0);
    byPhone.remove("rwaToken");
    last.remove("rwaToken");
    EXPECT_EQ(last, byPhone) << QJsonDocument(last).toJson().toStdString();
}
