// The basic-information rows of the member card in every screen that carries it: each
// row shows the reply keys it is named for, whichever screen hosts the card. The hosts
// are the real screens opened as a member opens them (the member profile by a click on
// a row of the list under consideration), fed by replies in which every key holds a
// value of its own; the profile is also checked against the sample service the run
// command embeds, for each of its members.
#include "tests/support/ArrangeFixture.h"
#include "tests/support/UserInput.h"

#include "features/browse/AimLookViewController.h"
#include "features/common/BasicInfoView.h"
#include "foundation/ui/ATNavigationController.h"
#include "features/browse/LookFilesViewController.h"
#include "features/common/MemberCard.h"
#include "features/dating/DatingController.h"
#include "features/dating/DeterDetailViewController.h"
#include "foundation/models/DeterModel.h"
#include "platform/core/UserDefaults.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"

#include <QApplication>

#include <functional>

using namespace rwa;
using namespace rwa::test;
using rwa::dbl::Reply;

namespace {

constexpr long long kMemberId = 20011;
constexpr long long kCardNumber = 30022; // "ToIDNo": the proposals' card number

// A member record in which every key the card could read holds a text of its own.
QJsonObject distinctMember()
{
    return QJsonObject{{"MemberID", kMemberId},
                       {"ToIDNo", kCardNumber},
                       {"FromIDNo", 10000},
                       {"MatchID", "880011"},
                       {"displayName", "林晓雯"},
                       {"birthday", 26},
                       {"Sex", true},
                       {"Professional", "职业-设计师"},
                       {"Height", "身高-165cm"},
                       {"OriginProvince", "籍省-江苏"},
                       {"OriginCity", "籍市-南京"},
                       {"ResidenceProvince", "居省-上海"},
                       {"ResidenceCity", "居市-浦东"},
                       {"JobProvince", "工省-浙江"},
                       {"JobCity", "工市-杭州"},
                       {"Income", "收入-8000"},
                       {"Education", "学历-本科"},
                       {"Religion", "信仰-无"},
                       {"Mstatus", "婚姻-未婚"},
                       {"HasHouse", "住房-已购"},
                       {"HasCar", "购车-未购"},
                       {"RelationshipSearch", "关系-结婚"},
                       {"BodySize", "体型-匀称"},
                       {"Smoking", "吸烟-不吸"},
                       {"Drink", "饮酒-偶尔"},
                       {"HasChild", "有孩-无"},
                       {"ChildIntention", "要孩-想要"},
                       {"DayInfo", "12月14日"},
                       {"AllDatingCount", 1},
                       {"MatchCount", 1},
                       {"OperationFlag", "1"},
                       {"MemberPhotoPaths", "/photos/a.png"},
                       {"Remarks", "简介"},
                       {"MateInfo", "条件-一"},
                       {"RecommendInfo", "推荐-一"}};
}

std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

struct Row {
    int tag;
    const char* caption;
};
const Row kRows[] = {{10, "性别"}, {11, "身高"},     {12, "籍贯"},     {13, "居住地"},     {14, "会员号"},      {15, "月收入"},
                     {16, "学历"}, {17, "宗教信仰"}, {18, "婚姻状况"}, {19, "住房"},       {20, "购车"},        {21, "寻找关系"},
                     {22, "体型"}, {23, "吸烟"},     {24, "饮酒"},     {25, "是否有小孩"}, {26, "是否想要小孩"}};

// What each row shows for distinctMember(); the number row shows MemberID on a full
// profile and ToIDNo on the proposals.
QString expectedFor(int tag, bool fullProfile)
{
    switch (tag) {
    case 10:
        return QStringLiteral("女");
    case 11:
        return QStringLiteral("身高-165cm");
    case 12:
        return QStringLiteral("籍省-江苏 籍市-南京");
    case 13:
        return QStringLiteral("居省-上海 居市-浦东");
    case 14:
        return QString::number(fullProfile ? kMemberId : kCardNumber);
    case 15:
        return QStringLiteral("收入-8000");
    case 16:
        return QStringLiteral("学历-本科");
    case 17:
        return QStringLiteral("信仰-无");
    case 18:
        return QStringLiteral("婚姻-未婚");
    case 19:
        return QStringLiteral("住房-已购");
    case 20:
        return QStringLiteral("购车-未购");
    case 21:
        return QStringLiteral("关系-结婚");
    case 22:
        return QStringLiteral("体型-匀称");
    case 23:
        return QStringLiteral("吸烟-不吸");
    case 24:
        return QStringLiteral("饮酒-偶尔");
    case 25:
        return QStringLiteral("有孩-无");
    case 26:
        return QStringLiteral("要孩-想要");
    }
    return {};
}

// The texts of the row `tag` as the member reads it: its caption and its value, from the
// labels shown in the row.
QStringList shownTexts(BasicInfoView* info, int tag)
{
    QStringList texts;
    QWidget* row = info->rowView(tag);
    if (!row || !row->isVisibleTo(info)) return texts;
    for (QLabel* l : row->findChildren<QLabel*>())
        if (l->isVisibleTo(row) && l != info->iconLabel(tag)) texts << l->text();
    return texts;
}

} // namespace

class CardHostsTest : public ArrangeFixture {
protected:
    void SetUp() override
    {
        ArrangeFixture::SetUp();
        UserDefaults::standard().setObject(QStringLiteral("user"),
                                           QVariantMap{{"PhotoNo", 2}, {"AppVersionCode", 5}, {"validateSatus", 1}});
        AppState::shared()->MatchmakerCount = 2;
        QApplication::setActiveWindow(window.get());
    }

    // Waits for the card under `root` to be filled and returns its basic rows.
    BasicInfoView* filledRows(QWidget* root, const std::function<bool()>& filled)
    {
        if (!waitFor(
                [&] {
                    settle();
                    return filled();
                },
                8000))
            return nullptr;
        clock.advance(1000);
        settle();
        return root->findChild<BasicInfoView*>();
    }

    // The member profile, opened by a click on the first row of the list under consideration.
    BasicInfoView* profileFromTheList()
    {
        primary.on("GET", kConsider,
                   Reply::json(pageReply("ConsiderDating", QJsonArray{datingRecord(1, 1, 2, {{"ToIDNo", kMemberId}})})));
        primary.on("GET", "/v5/Member/ViewToMember", Reply::json(compact(distinctMember())));
        showArrange();
        if (!waitRows(0, 1)) return nullptr;
        settle();
        clock.advance(3000);
        settle();
        TableViewCell* row = screen->tableView()->cellForRow(IndexPath{1, 0});
        if (!row) return nullptr;
        userClick(row);
        settle();
        auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
        if (!profile) return nullptr;
        return filledRows(profile->view(), [&] { return profile->member().has_value(); });
    }

    // The member profile, opened by a click on the partner's photo in a confirmed date's detail.
    BasicInfoView* profileFromTheDateDetail()
    {
        const QJsonObject detail{{"displayName", "林晓雯"},
                                 {"MemberID", QString::number(kMemberId)},
                                 {"DatingNo", "5001"},
                                 {"ConfirmDate", "2026年12月20日 19:00"},
                                 {"MinMainPhoto", "/photos/a.png"},
                                 {"DatingStatus", "2"},
                                 {"MerchantID", "3"},
                                 {"MerchantName", "玫瑰花园西餐厅"}};
        primary.on("GET", "/v5/Dating/GetConfirmDatingDtl",
                   Reply::json(compact(QJsonObject{{"Status", true}, {"ConfirmDatingDtl", detail}})));
        primary.on("GET", "/v5/Member/ViewToMember", Reply::json(compact(distinctMember())));
        auto* screen = new DeterDetailViewController();
        DeterModel model;
        model.setDatingNo(QStringLiteral("5001"));
        screen->setDeterModel(model);
        nav = new NavigationController(new ViewController());
        window->setRootViewController(nav);
        processEvents(2);
        nav->pushViewController(screen, false);
        QWidget* photo = nullptr;
        if (!waitFor(
                [&] {
                    settle();
                    photo = screen->view()->findChild<QWidget*>(QStringLiteral("imageview"));
                    return screen->deter() != nullptr && photo && photo->isVisible();
                },
                8000))
            return nullptr;
        userClick(photo);
        settle();
        auto* profile = qobject_cast<LookFilesViewController*>(nav->topViewController());
        if (!profile) return nullptr;
        return filledRows(profile->view(), [&] { return profile->member().has_value(); });
    }

    BasicInfoView* proposals()
    {
        QJsonObject reply{{"Status", true}, {"csTelephone", "400-000-0000"}, {"dating", QJsonArray{distinctMember()}}};
        primary.on("GET", "/v5/Dating/MemberDatingJson", Reply::json(compact(reply)));
        auto* dating = new DatingController();
        window->setRootViewController(new NavigationController(dating));
        return filledRows(dating->view(), [&] { return !dating->loadingCover() && !dating->memberInfos.isEmpty(); });
    }

    BasicInfoView* guestBrowsing()
    {
        QJsonObject reply{{"Status", true}, {"Message", ""}, {"MYM", QJsonArray{distinctMember()}}};
        primary.on("GET", "/v5/Dating/GetMYMMatch", Reply::json(compact(reply)));
        auto* base = new ViewController();
        window->setRootViewController(base);
        processEvents(2);
        auto* browsing = new AimLookViewController();
        browsing->Sex = QStringLiteral("false");
        browsing->DeviceToken = QString(64, QLatin1Char('a'));
        base->presentViewController(ATNavigationController::createAppNavigationController(browsing), false);
        return filledRows(browsing->view(), [&] { return !browsing->loadingCover() && !browsing->memberInfos.isEmpty(); });
    }
};

// Every row of the basic information, in every host of the card, shows its own keys
// under its own caption.
TEST_F(CardHostsTest, EveryRowShowsItsOwnKeysInEveryHost)
{
    const struct Host {
        const char* name;
        std::function<BasicInfoView*()> open;
        bool fullProfile;
    } hosts[] = {
        {"member profile from the list under consideration", [this] { return profileFromTheList(); }, true},
        {"member profile from a confirmed date's detail", [this] { return profileFromTheDateDetail(); }, true},
        {"daily proposals", [this] { return proposals(); }, false},
        {"guest browsing", [this] { return guestBrowsing(); }, true},
    };
    for (const Host& h : hosts) {
        SCOPED_TRACE(h.name);
        BasicInfoView* info = h.open();
        ASSERT_TRUE(info) << "the card was not filled";
        for (const Row& r : kRows) {
            SCOPED_TRACE(r.caption);
            EXPECT_EQ(shownTexts(info, r.tag), (QStringList{QString::fromUtf8(r.caption), expectedFor(r.tag, h.fullProfile)}));
        }
    }
}

// The member profile as the run command shows it, against its own sample service: the
// native place, the residence and the liked mark of each sample member are that
// member's own.
TEST_F(CardHostsTest, TheSampleProfilesShowEachMembersOwnPlaces)
{
    primary.loadSampleData(primary.root() + "/img");
    const dbl::SampleAccount& me = dbl::sampleAccount();
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), me.memberId);
    UserDefaults::standard().setObject(QStringLiteral("rwaToken"), qs(me.token));
    CKHttpCommunicate::applySessionHeaders();
    auto* base = new ViewController();
    nav = new NavigationController(base);
    window->setRootViewController(nav);
    processEvents(2);
    for (const dbl::SampleMember& m : dbl::sampleMembers()) {
        SCOPED_TRACE(m.displayName.c_str());
        auto* profile = new LookFilesViewController();
        profile->ToMemberID = m.memberId;
        profile->isOther = true;
        nav->pushViewController(profile, false);
        BasicInfoView* info = filledRows(profile->view(), [&] { return profile->member().has_value(); });
        ASSERT_TRUE(info);
        const QString place = QStringLiteral("%1 %2").arg(qs(m.province), qs(m.city));
        EXPECT_EQ(shownTexts(info, 12), (QStringList{QStringLiteral("籍贯"), place}));
        EXPECT_EQ(shownTexts(info, 13), (QStringList{QStringLiteral("居住地"), place}));
        EXPECT_EQ(profile->member()->SayGood(), profile->member()->HasProfileSayGood());
        nav->popViewControllerAnimated(false);
        settle();
    }
}
