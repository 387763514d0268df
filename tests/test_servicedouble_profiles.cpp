// One member, one profile: the service double answers every path that shows a member
// from that member's one record. The proposals card, the guest's list and the member
// page (opened from "安排", "待付款", a chat avatar or "谁赞过我", all through
// "/Member/ViewToMember") show each sample member with the same fields, through the
// real client.
#include "tests/support/AccountFixture.h"

#include "platform/core/ValueReading.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleArrangement.h"
#include "servicedouble/SampleConfirmed.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace rwa;
using namespace rwa::test;

namespace {

// Signs in as one sample member or another, sends requests through the real client and compares
// the replies with each other and with the dbl sample records. send() turns each request into a
// blocking step, so a test reads as a plain sequence. The signed-in member decides what the
// proposals and lists hold, which makes the place of signIn() and signInSample() part of a test's
// logic. Tests that change something send the change through one request and read it back through
// others. Rows are matched by the member numbers they carry, so the order of a reply seldom
// matters.
class MemberProfilesTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // Each test therefore starts as the sample member; one that needs another point of view
        // calls signIn() itself.
        signInSample();
    }

    // Returns the decoded reply after spinning the event loop until a callback has been recorded.
    // The tests here pass method 1 for reading and 0 for changing something. If the wait runs out,
    // the failure is noted but the method still returns what r holds, so callers that build on a
    // reply check it for content first.
    QVariant send(const QString& path, const QVariantMap& params, int method)
    {
        CallRecord r;
        CKHttpCommunicate::createRequest(path, params, method, r.success(), r.failure());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a method returning QVariant.
        EXPECT_TRUE(waitFor([&] { return r.calls() > 0; }));
        settle();
        return r.reply;
    }
    // Finds the first row with this MemberID, compared as a number. A member without a row gives
    // an empty map, which callers test with isEmpty().
    static QVariantMap byMember(const QVariantList& list, long long id)
    {
        for (const QVariant& v : list)
            if (readInteger(v.toMap().value(QStringLiteral("MemberID"))) == id) return v.toMap();
        return {};
    }
};

TEST_F(MemberProfilesTest, EveryPathShowsAMemberWithTheSameProfile)
{
    // The proposals: the women as the sample member (a man) sees them, the men as a woman sees them.
    const auto proposals = [this] {
        return send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList();
    };
    // The lambda asks as whoever is signed in when it runs, so this call has to stay before the
    // signIn() below and the second call after it.
    QVariantList cards = proposals();
    signIn(dbl::SampleAccountMembers::kUnboundId);
    const QVariantList toHer = proposals();
    for (const auto& [list, women] : {std::pair{cards, true}, std::pair{toHer, false}}) {
        // A C++17 lambda cannot capture a structured binding, hence the plain copy.
        const bool ofWomen = women;
        const auto ofSex = std::count_if(dbl::sampleMembers().begin(), dbl::sampleMembers().end(),
                                         [ofWomen](const dbl::SampleMember& m) { return m.woman == ofWomen; });
        // Size and sex are checked together: as many cards as there are records of that sex, and
        // no card of the other.
        EXPECT_EQ(list.size(), ofSex);
        for (const QVariant& card : list) EXPECT_EQ(readBool(card.toMap().value(QStringLiteral("Sex"))), women);
    }
    // From here on cards holds both sexes, so byMember() can look up every sample member in one
    // list.
    cards += toHer;
    QVariantList guests;
    // One request for each Sex value, joined into one list, because the loop over all the records
    // below expects a row for women and men alike.
    for (const char* sex : {"true", "false"})
        guests += send(QStringLiteral("/Dating/GetMYMMatch"),
                       {{QStringLiteral("DeviceToken"), QStringLiteral("guest-key")},
                        {QStringLiteral("Sex"), QString::fromLatin1(sex)}},
                       1)
                      .toMap()
                      .value(QStringLiteral("MYM"))
                      .toList();

    // Keys that must be filled in and equal on all three paths. A field added to the profile is
    // compared only once it is named here.
    const char* const fields[] = {"displayName",      "birthday",        "Sex",
                                  "Height",           "BodySize",        "Education",
                                  "Professional",     "Income",          "ResidenceProvince",
                                  "ResidenceCity",    "HasHouse",        "HasCar",
                                  "Smoking",          "Drink",           "Mstatus",
                                  "HasChild",         "ChildIntention",  "RelationshipSearch",
                                  "Remarks",          "MateInfo",        "MemberInterest",
                                  "MemberLikeSports", "MemberPhotoPaths"};
    // A text used by two members would be stored once and leave the set smaller than the number of
    // records.
    std::set<QString> remarks;
    for (const dbl::SampleMember& member : dbl::sampleMembers()) {
        SCOPED_TRACE(member.displayName);
        // Asked while the second member is still signed in, so she also opens pages of members who
        // are not among her own proposals.
        const QVariantMap page =
            send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), QString::number(member.memberId)}}, 1)
                .toMap();
        // The member page is the yardstick for the other two. It stands in the table as well so
        // that its own fields pass through the check for empty values.
        const struct {
            const char* path;
            QVariantMap shown;
        } paths[] = {{"the proposals card", byMember(cards, member.memberId)},
                     {"the guest's list", byMember(guests, member.memberId)},
                     {"the member page", page}};
        for (const auto& p : paths) {
            SCOPED_TRACE(p.path);
            // A member missing from a list would otherwise fail once for every field. This ends
            // the whole test, so later members are not looked at.
            ASSERT_FALSE(p.shown.isEmpty());
            for (const char* field : fields) {
                const QString key = QString::fromLatin1(field);
                // Two missing values would compare as equal, so each field must also have
                // something to show.
                EXPECT_FALSE(describe(p.shown.value(key)).isEmpty()) << field;
                EXPECT_EQ(describe(p.shown.value(key)), describe(page.value(key))) << field;
            }
        }
        // The member page names its lists as the profile screen reads them too.
        EXPECT_EQ(page.value(QStringLiteral("Interest")), page.value(QStringLiteral("MemberInterest")));
        EXPECT_EQ(page.value(QStringLiteral("LikeSports")), page.value(QStringLiteral("MemberLikeSports")));
        // Needed beside the two comparisons above, which two absent lists would satisfy too.
        EXPECT_FALSE(page.value(QStringLiteral("Interest")).toString().isEmpty());
        remarks.insert(page.value(QStringLiteral("Remarks")).toString());
        // Ties the replies back to the record itself; the comparisons above only show that the
        // replies agree among themselves.
        EXPECT_EQ(page.value(QStringLiteral("displayName")).toString(), QString::fromStdString(member.displayName));
    }
    EXPECT_EQ(remarks.size(), dbl::sampleMembers().size()) << "each member wrote an introduction of its own";
}

// A member's own edits reach what others see of it: the partner (a sample member who
// signs in) changes its introduction and car, and the card and the member page follow.
TEST_F(MemberProfilesTest, EachCardSaysWhetherThisMemberLikedItForAsLongAsTheLikeStands)
{
    // Loads the cards afresh on every call and maps the proposed member's number to the card's
    // like flag, so each use shows the state at that moment.
    const auto liked = [this] {
        std::map<qint64, bool> out;
        for (const QVariant& v :
             send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList())
            out[readInteger(v.toMap().value(QStringLiteral("ToIDNo")))] =
                readBool(v.toMap().value(QStringLiteral("HasProfileSayGood")));
        return out;
    };
    std::map<qint64, bool> before = liked();
    // One card is liked and a second one shows that the like stays with its target.
    ASSERT_GE(before.size(), 2u);
    // std::map is ordered by key, so these are the two lowest member numbers, whatever order the
    // cards came in.
    const qint64 target = before.begin()->first;
    const qint64 other = std::next(before.begin())->first;
    EXPECT_FALSE(before[target]);
    // The request does not say whether to like or to unlike. Sent once it sets the like, and the
    // identical request further down takes it back.
    send(QStringLiteral("/Personal/MemberDianZan"),
         {{QStringLiteral("MemberID"), QString::number(dbl::sampleAccount().memberId)}, {QStringLiteral("TargetMemID"), target}},
         0);
    std::map<qint64, bool> after = liked();
    EXPECT_TRUE(after[target]) << "the card shows the like at the next load (a new sign-in too)";
    EXPECT_FALSE(after[other]);
    send(QStringLiteral("/Personal/MemberDianZan"),
         {{QStringLiteral("MemberID"), QString::number(dbl::sampleAccount().memberId)}, {QStringLiteral("TargetMemID"), target}},
         0);
    EXPECT_FALSE(liked()[target]) << "taken back";
}

TEST_F(MemberProfilesTest, AConsideredProposalJoinsTheConsiderListOnce)
{
    signIn(dbl::SampleAccountMembers::kUnboundId);
    // Collects the members on the first page of the list as a set, so the comparison at the end
    // does not depend on the order of the rows.
    const auto considered = [this] {
        std::set<qint64> out;
        const QVariantList rows = send(QStringLiteral("/Dating/GetConsiderDatingList"), {{QStringLiteral("PageIndex"), 1}}, 1)
                                      .toMap()
                                      .value(QStringLiteral("ConsiderDating"))
                                      .toList();
        for (const QVariant& v : rows) out.insert(readInteger(v.toMap().value(QStringLiteral("ToIDNo"))));
        return out;
    };
    const std::set<qint64> before = considered();
    // QList::value(0) gives an empty card when nobody is proposed, where first() would read past
    // the end of an empty list. The check on target is there to stop the test in that case.
    const QVariantMap card =
        send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList().value(0).toMap();
    const qint64 target = readInteger(card.value(QStringLiteral("ToIDNo")));
    ASSERT_GT(target, 0);
    // Were the member listed already, finding it there afterwards would prove nothing.
    ASSERT_FALSE(before.count(target));
    // The second round repeats the request with the same MatchID, and the service has to answer it
    // with a true Status again instead of refusing it.
    for (int i = 0; i < 2; ++i) {
        const QVariantMap r = send(QStringLiteral("/Dating/ConsiderDating"),
                                   {{QStringLiteral("MatchID"), card.value(QStringLiteral("MatchID"))}}, 0)
                                  .toMap();
        EXPECT_TRUE(readBool(r.value(QStringLiteral("Status"))));
    }
    std::set<qint64> after = considered();
    EXPECT_TRUE(after.count(target));
    // With the target taken out, the set must equal the earlier one, so a row lost or added
    // elsewhere on the page shows up.
    after.erase(target);
    EXPECT_EQ(after, before) << "listed once, nothing else changed";
}

// Makes the edits signed in as the partner, through two separate requests, then signs in as the
// sample member and looks at the partner from outside.
TEST_F(MemberProfilesTest, AMembersOwnEditShowsOnEveryPathThatShowsIt)
{
    const long long partner = dbl::arrangementPartner().memberId;
    signIn(partner);
    // The model sent back is built from the current reply, so the fields this test does not touch
    // return with the values they had.
    QVariantMap base = send(QStringLiteral("/Personal/GetMemberBaseInfo"), {{QStringLiteral("MemberID"), partner}}, 1)
                           .toMap()
                           .value(QStringLiteral("memberBaseInfo"))
                           .toMap();
    ASSERT_FALSE(base.isEmpty());
    base.insert(QStringLiteral("MemberID"), QString::number(partner));
    // The edit carries the code 2, while the card and the page are expected to show the text 未购车.
    // The test thus covers the step from code to text as well.
    base.insert(QStringLiteral("HasCar"), QStringLiteral("2"));
    // The whole record travels as JSON text inside the single parameter model, next to the
    // separate MemberID.
    const QByteArray model = QJsonDocument(QJsonObject::fromVariantMap(base)).toJson();
    EXPECT_TRUE(readBool(send(QStringLiteral("/Personal/ChangeMemberBaseInfo"),
                              {{QStringLiteral("MemberID"), partner}, {QStringLiteral("model"), QString::fromUtf8(model)}}, 0)
                             .toMap()
                             .value(QStringLiteral("Status"))));
    // This path answers with a bare value, not with a map holding Status. toString() gives "true"
    // for a JSON boolean as well as for the text.
    EXPECT_EQ(send(QStringLiteral("/Personal/UpdateMemberRemark"),
                   {{QStringLiteral("MemberID"), partner}, {QStringLiteral("Remark"), QStringLiteral("周末在江边骑车。")}}, 0)
                  .toString(),
              QStringLiteral("true"));

    signInSample(); // a man: the partner is proposed to him
    const QVariantMap card = byMember(
        send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap().value(QStringLiteral("dating")).toList(), partner);
    const QVariantMap page =
        send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), QString::number(partner)}}, 1).toMap();
    // If the partner were not proposed, byMember() would return an empty card and both comparisons
    // would fail on empty text.
    for (const QVariantMap& shown : {card, page}) {
        EXPECT_EQ(shown.value(QStringLiteral("Remarks")).toString(), QStringLiteral("周末在江边骑车。"));
        EXPECT_EQ(shown.value(QStringLiteral("HasCar")).toString(), QStringLiteral("未购车"));
    }
}

// The sample data agrees with itself: one service number on every reply that names
// one, a date's card and detail with the same times, dates near today, information
// pages with content, and the sample member proposed women only (above).
TEST_F(MemberProfilesTest, TheSampleDataAgreesWithItself)
{
    const dbl::SampleAccount& me = dbl::sampleAccount();
    // The number expected on the first row of the GetType 1 list. The detail is requested with it,
    // and the check on DatingNo below makes sure card and detail are the same date.
    const QString arranged = QString::number(dbl::sampleConfirmedDatingNo(1, 0));
    QVariantList confirmed =
        send(QStringLiteral("/Dating/GetConfirmDating"), {{QStringLiteral("GetType"), 1}, {QStringLiteral("PageIndex"), 1}}, 1)
            .toList();
    // first() on an empty list is undefined, so the test has to stop here when there are no dates.
    ASSERT_FALSE(confirmed.isEmpty());
    const QVariantMap card = confirmed.first().toMap();
    const QVariantMap detail = send(QStringLiteral("/Dating/GetConfirmDatingDtl"), {{QStringLiteral("DatingNo"), arranged}}, 1)
                                   .toMap()
                                   .value(QStringLiteral("ConfirmDatingDtl"))
                                   .toMap();
    ASSERT_EQ(card.value(QStringLiteral("DatingNo")).toString(), arranged);
    // Every row is compared with a detail fetched by its own DatingNo, not only the first one.
    for (const QVariant& each : confirmed) {
        const QVariantMap c = each.toMap();
        const QVariantMap d = send(QStringLiteral("/Dating/GetConfirmDatingDtl"),
                                   {{QStringLiteral("DatingNo"), c.value(QStringLiteral("DatingNo"))}}, 1)
                                  .toMap()
                                  .value(QStringLiteral("ConfirmDatingDtl"))
                                  .toMap();
        // The values are compared as they arrive, so the two replies must write a time the same
        // way and not merely mean the same time.
        for (const char* key : {"Modi_Date", "ConfirmDate"})
            EXPECT_EQ(c.value(QLatin1String(key)), d.value(QLatin1String(key)))
                << key << " of " << c.value(QStringLiteral("DatingNo")).toString().toStdString();
    }

    const QVariantMap activities =
        send(QStringLiteral("/Activity/GetActivityJson"), {{QStringLiteral("pageindex"), 1}}, 1).toMap();
    // Each entry is the map that holds csTelephone directly. Three replies carry it at the top,
    // the confirmed card and its detail are themselves rows, and GetMyInfo has it one level down,
    // under MyInfo.
    const QVariantMap phones[] = {
        send(QStringLiteral("/Dating/MemberDatingJson"), {}, 1).toMap(),
        send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), 20001}}, 1).toMap(),
        send(QStringLiteral("/Member/GetUserMessage"), {{QStringLiteral("IDNoTo"), 20001}, {QStringLiteral("PageIndex"), 1}}, 1)
            .toMap(),
        card,
        detail,
        send(QStringLiteral("/Member/GetMyInfo"), {{QStringLiteral("MemberID"), me.memberId}}, 1)
            .toMap()
            .value(QStringLiteral("MyInfo"))
            .toMap(),
    };
    for (const QVariantMap& reply : phones)
        EXPECT_EQ(reply.value(QStringLiteral("csTelephone")).toString(),
                  QString::fromLatin1(dbl::SampleAccountMembers::kServicePhone));

    // Dates near today: the meeting within two weeks, the activities within a few months.
    const QDate today = QDate::currentDate();
    // Only the part before the first space is a date: "2030年5月6日 14:00" is cut to "2030年5月6日". The
    // single M and d in the format accept one or two digits.
    const QDate meeting = QDate::fromString(card.value(QStringLiteral("ConfirmDate")).toString().section(QLatin1Char(' '), 0, 0),
                                            QStringLiteral("yyyy年M月d日"));
    // daysTo() returns 0 when a date is invalid, so a text that could not be parsed would pass the
    // range check below.
    ASSERT_TRUE(meeting.isValid());
    // The distance counts in both directions, so a meeting just past is accepted too. Fifteen
    // leaves one day over the two weeks.
    EXPECT_LE(std::abs(today.daysTo(meeting)), 15);
    const QVariantList list = activities.value(QStringLiteral("activity")).toList();
    EXPECT_FALSE(list.isEmpty());
    for (const QVariant& a : list) {
        const QDate begins =
            QDateTime::fromString(a.toMap().value(QStringLiteral("BeginTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm"))
                .date();
        EXPECT_TRUE(begins.isValid());
        // Also in both directions: an activity may have begun up to 120 days ago or begin up to
        // 120 days from now.
        EXPECT_LE(std::abs(today.daysTo(begins)), 120) << a.toMap().value(QStringLiteral("Title")).toString().toStdString();
    }

    // Information pages read as content.
    for (const QString& page :
         {QStringLiteral("/rwainfo/about?RWAInformation=10"), QStringLiteral("/rwainfo/about?RWAInformation=6"),
          QStringLiteral("/rwainfo/getInformation?ID=202")}) {
        // These pages are HTML and not API replies, so they are fetched with a plain GET from the
        // double's own root instead of through send().
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(qs(primary.root()) + QStringLiteral("/v5") + page)));
        ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
        const QString html = QString::fromUtf8(reply->readAll());
        delete reply;
        EXPECT_FALSE(html.contains(QStringLiteral("信息分类"))) << page.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("的正文"))) << page.toStdString();
        EXPECT_GE(html.count(QStringLiteral("<p>")), 1) << page.toStdString();
        // section() with start 1 returns everything after the first <p>, so the 40 characters
        // include later paragraphs and their tags.
        EXPECT_GT(html.section(QStringLiteral("<p>"), 1).size(), 40) << "a page with a body of its own: " << page.toStdString();
    }
}

// Each member who signs in meets members of the other sex only: the proposals, the
// lists of invitations (under consideration, pending, to pay, expired of each kind) and
// the confirmed dates name no member of its own sex, page after page.
TEST_F(MemberProfilesTest, EveryMemberMeetsMembersOfTheOtherSexOnly)
{
    // Describes how one list is requested and where its rows are, so that a single loop can walk
    // lists of different shapes.
    struct List {
        const char* name;
        const char* path;
        const char* key;     // the rows' key; none: the reply is the rows
        const char* pageKey; // none: one page
        QVariantMap params;
    };
    // The page number is called PageIndex on some paths and id on others. GetExpiredDating appears
    // twice: showListType selects the expired payments, and without it the expired invitations are
    // asked for. A new kind of list is covered by adding a row here.
    const List lists[] = {
        {"proposals", "/Dating/MemberDatingJson", "dating", nullptr, {}},
        {"under consideration", "/Dating/GetConsiderDatingList", "ConsiderDating", "PageIndex", {}},
        {"pending", "/Dating/GetPendingDating", "Pending", "id", {}},
        {"to pay", "/Dating/GetReachDating", "Reach", "id", {}},
        {"consideration expired", "/Dating/ConsiderExpiredDating", "ConsiderDating", nullptr, {}},
        {"pending expired", "/Dating/GetExpiredDating", "Reach", nullptr, {}},
        {"payment expired",
         "/Dating/GetExpiredDating",
         "Reach",
         nullptr,
         {{QStringLiteral("showListType"), QStringLiteral("PayExpired")}}},
        {"confirmed: being arranged", "/Dating/GetConfirmDating", nullptr, "PageIndex", {{QStringLiteral("GetType"), 2}}},
        {"confirmed: arranged", "/Dating/GetConfirmDating", nullptr, "PageIndex", {{QStringLiteral("GetType"), 1}}},
        {"confirmed: met", "/Dating/GetConfirmDating", nullptr, "PageIndex", {{QStringLiteral("GetType"), 3}}},
    };
    std::map<qint64, bool> womanById; // as the member page shows each one
    // Asks for a member's page once and remembers the answer for the rest of the test, across all
    // sign-ins. A page without Sex gives nullopt, so a missing member is not taken for a man.
    const auto isWoman = [&](qint64 id) -> std::optional<bool> {
        if (const auto known = womanById.find(id); known != womanById.end()) return known->second;
        const QVariantMap page = send(QStringLiteral("/Member/ViewToMember"), {{QStringLiteral("ToMemberID"), id}}, 1).toMap();
        if (!page.contains(QStringLiteral("Sex"))) return std::nullopt;
        return womanById[id] = readBool(page.value(QStringLiteral("Sex")));
    };
    const auto accounts = world->accounts().all();
    // Guards against an almost empty account list, with which the loop below would pass having
    // checked next to nothing.
    ASSERT_GE(accounts.size(), 4u);
    for (const dbl::SampleAccountRecord& member : accounts) {
        SCOPED_TRACE(member.displayName + " (" + std::to_string(member.memberId) + ")");
        signIn(member.memberId);
        // The member's own sex comes from its base information, the other members' from their
        // pages.
        const bool woman =
            readBool(send(QStringLiteral("/Personal/GetMemberBaseInfo"), {{QStringLiteral("MemberID"), member.memberId}}, 1)
                         .toMap()
                         .value(QStringLiteral("memberBaseInfo"))
                         .toMap()
                         .value(QStringLiteral("Sex")));
        // Counts rows over all lists and pages, so a member who appears in several lists counts
        // each time.
        int met = 0;
        for (const List& list : lists) {
            SCOPED_TRACE(list.name);
            // Paged lists are followed for four pages at most and left earlier at the first empty
            // page.
            for (int page = 1; page <= (list.pageKey ? 4 : 1); ++page) {
                QVariantMap params = list.params;
                params.insert(QStringLiteral("MemberID"), member.memberId);
                if (list.pageKey) params.insert(QString::fromLatin1(list.pageKey), page);
                const QVariant reply = send(QString::fromLatin1(list.path), params, 1);
                const QVariantList rows = list.key ? reply.toMap().value(QString::fromLatin1(list.key)).toList() : reply.toList();
                // Converted to std::string because == on two C strings would compare their
                // addresses.
                const bool proposals = list.key && std::string(list.key) == "dating"; // rows of other members only
                for (const QVariant& row : rows) {
                    const QVariantMap r = row.toMap();
                    const qint64 from = readInteger(r.value(QStringLiteral("FromIDNo")));
                    const qint64 to = readInteger(r.value(QStringLiteral("ToIDNo")));
                    // Invitations can run either way, so the other member is whichever end is not
                    // the signed-in one: a row from 7 to 9 gives 9 when 7 is signed in and 7 when
                    // 9 is. A proposal names the other member in MemberID.
                    const qint64 other = proposals                 ? readInteger(r.value(QStringLiteral("MemberID")))
                                         : from == member.memberId ? to
                                                                   : from;
                    EXPECT_TRUE(proposals || from == member.memberId || to == member.memberId)
                        << "a row of another member: " << from << " to " << to;
                    const std::optional<bool> otherIsWoman = isWoman(other);
                    // The optional is dereferenced on the next line, so it must be known to hold a
                    // value first.
                    ASSERT_TRUE(otherIsWoman.has_value()) << "member " << other << " has no page";
                    EXPECT_NE(*otherIsWoman, woman) << "member " << other << " is of the same sex";
                    ++met;
                }
                if (rows.isEmpty()) break;
            }
        }
        // The sample member's lists are full; every other member is proposed someone.
        EXPECT_GE(met, member.memberId == dbl::sampleAccount().memberId ? 60 : 1);
    }
}

} // namespace
