// One member, one profile: the service double answers every path that shows a member
// from that member's one record. The proposals card, the guest's list and the member
// page (opened from "安排", "待付款", a chat avatar or "谁赞过我", all through
// "/Member/ViewToMember") show each sample member with the same fields, through the
// real client.
#include "tests/support/AccountFixture.h"

#include "platform/core/ValueReading.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <set>

using namespace rwa;
using namespace rwa::test;

namespace {

class MemberProfilesTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        signInSample();
    }

    QVariant send(const QString& path, const QVariantMap& params, int method)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure());
        EXPECT_TRUE(waitFor([&] { return r.calls() > 0; }));
        settle();
        return r.reply;
    }
    static QVariantMap byMember(const QVariantList& list, long long id)
    {
        for (const QVariant& v : list)
            if (readInteger(v.toMap().value(QStringLiteral("MemberID"))) == id) return v.toMap();
        return {};
    }
};

TEST_F(MemberProfilesTest, EveryPathShowsAMemberWithTheSameProfile)
{
    const QVariantList cards = send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList();
    QVariantList guests;
    for (const char* sex : {"true", "false"})
        guests += send(QStringLiteral("/Dating/GetMYMMatch"),
                       {{QStringLiteral("DeviceToken"), QStringLiteral("guest-key")}, {QStringLiteral("Sex"), QString::fromLatin1(sex)}}, 1)
                      .toMap()
                      .value(QStringLiteral("MYM"))
                      .toList();

    const char* const fields[] = {"displayName", "birthday", "Sex", "Height", "BodySize", "Education", "Professional", "Income",
                                  "ResidenceProvince", "ResidenceCity", "HasHouse", "HasCar", "Smoking", "Drink",
                                  "Mstatus", "HasChild", "ChildIntention", "RelationshipSearch", "Remarks", "MateInfo",
                                  "MemberInterest", "MemberLikeSports", "MemberPhotoPaths"};
    std::set<QString> remarks;
    for (const dbl::SampleMember& member : dbl::sampleMembers()) {
        SCOPED_TRACE(member.displayName);
        const QVariantMap page =
            send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), QString::number(member.memberId)}}, 1).toMap();
        const struct {
            const char* path;
            QVariantMap shown;
        } paths[] = {{"the proposals card", byMember(cards, member.memberId)},
                     {"the guest's list", byMember(guests, member.memberId)},
                     {"the member page", page}};
        for (const auto& p : paths) {
            SCOPED_TRACE(p.path);
            ASSERT_FALSE(p.shown.isEmpty());
            for (const char* field : fields) {
                const QString key = QString::fromLatin1(field);
                EXPECT_FALSE(describe(p.shown.value(key)).isEmpty()) << field;
                EXPECT_EQ(describe(p.shown.value(key)), describe(page.value(key))) << field;
            }
        }
        remarks.insert(page.value(QStringLiteral("Remarks")).toString());
        EXPECT_EQ(page.value(QStringLiteral("displayName")).toString(), QString::fromStdString(member.displayName));
    }
    EXPECT_EQ(remarks.size(), dbl::sampleMembers().size()) << "each member wrote an introduction of its own";
}

// A member's own edits reach what others see of it: the partner (a sample member who
// signs in) changes its introduction and car, and the card and the member page follow.
TEST_F(MemberProfilesTest, AMembersOwnEditShowsOnEveryPathThatShowsIt)
{
    const long long partner = 20002;
    signIn(partner);
    QVariantMap base = send(QStringLiteral("/Personal/GetMemberBaseInfo"), {{QStringLiteral("MemberID"), partner}}, 1)
                           .toMap()
                           .value(QStringLiteral("memberBaseInfo"))
                           .toMap();
    ASSERT_FALSE(base.isEmpty());
    base.insert(QStringLiteral("MemberID"), QString::number(partner));
    base.insert(QStringLiteral("HasCar"), QStringLiteral("2"));
    const QByteArray model = QJsonDocument(QJsonObject::fromVariantMap(base)).toJson();
    EXPECT_TRUE(readBool(send(QStringLiteral("/Personal/ChangeMemberBaseInfo"),
                              {{QStringLiteral("MemberID"), partner}, {QStringLiteral("model"), QString::fromUtf8(model)}}, 0)
                             .toMap()
                             .value(QStringLiteral("Status"))));
    EXPECT_EQ(send(QStringLiteral("/Personal/UpdateMemberRemark"),
                   {{QStringLiteral("MemberID"), partner}, {QStringLiteral("Remark"), QStringLiteral("周末在江边骑车。")}}, 0)
                  .toString(),
              QStringLiteral("true"));

    signInSample();
    const QVariantMap card = byMember(
        send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList(), partner);
    const QVariantMap page =
        send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), QString::number(partner)}}, 1).toMap();
    for (const QVariantMap& shown : {card, page}) {
        EXPECT_EQ(shown.value(QStringLiteral("Remarks")).toString(), QStringLiteral("周末在江边骑车。"));
        EXPECT_EQ(shown.value(QStringLiteral("HasCar")).toString(), QStringLiteral("未购车"));
    }
}

} // namespace
