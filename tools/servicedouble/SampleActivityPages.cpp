/*
 * Answers the activity list, an activity's detail and the free join from a constant table, so the
 * activities themselves stay fixed while the program runs. What changes is who has joined: that
 * sits in the ledger shared through the world, which the detail handler reads and the registration
 * handler both reads and writes. The install function marks the sample joins, hands the ledger to
 * the world for saving, sets up the cover pictures and then registers the three handlers. List and
 * detail build their entries with the same function, so an activity looks alike in both.
 */
#include "servicedouble/SampleActivityPages.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleActivityLedger.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePictures.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <memory>
#include <mutex>

namespace rwa::dbl {

namespace {

std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

struct Activity {
    long long id;
    const char* type; // "0": over
    const char* title;
    const char* charge; // nullptr: the reply has no "Charge"
    bool cover;
    const char* remark;
    const char* content;
};

using Ids = SampleActivityIds;

// The order of the rows matters: a row's index decides both its list page and its dates, so a row
// inserted in the middle moves the ones after it.
const Activity kActivities[] = {
    {Ids::kFree, "1", "周末户外徒步", "0", true, "沿着湖岸走一圈，认识新朋友。",
     "<p>集合地点：东湖公园南门。</p><p>请穿运动鞋。</p>"},
    {Ids::kPaid, "1", "红酒品鉴之夜", "50", true, "品酒师带你认识六款红酒。", "<p>含酒水与小食。</p>"},
    {Ids::kOver, "0", "春季相亲茶会", "30", true, "一场下午茶，一次认真的相遇。", "<p>活动已圆满结束。</p>"},
    {Ids::kHalfYuan, "1", "单身读书会", "0.50", true, "带一本书，交换一个故事。", "<p>象征性收费五角。</p>"},
    {Ids::kZeroDecimal, "1", "烘焙体验课", "0.00", true, "一起做一个蛋糕。", "<p>材料由店家提供。</p>"},
    {Ids::kNoCharge, "1", "城市夜跑", nullptr, true, "五公里，慢跑为主。", "<p>跑后有拉伸指导。</p>"},
    {Ids::kNoCover, "1", "湖畔野餐", "0", false, "自带一道菜，分享给大家。", "<p>雨天改期。</p>"},
    {Ids::kScripts, "1", "<script>document.title='标题脚本'</script>音乐沙龙", "0", true, "<b>吉他</b>与\"民谣\"的'夜晚'",
     "<p>现场演奏。</p><script>document.title='正文脚本';</script>"},
    {Ids::kJoined, "1", "电影之夜", "20", true, "包场看一部老电影。", "<p>含爆米花。</p>"},
    {Ids::kOverJoined, "0", "新年舞会", "0", true, "跳一支舞迎接新年。", "<p>感谢各位的参与。</p>"},
};

// Returns a pointer into the static table, so it stays valid for the whole run; null stands for an
// unknown id and both id-taking handlers test for it.
const Activity* find(long long id)
{
    for (const Activity& a : kActivities)
        if (a.id == id) return &a;
    return nullptr;
}

bool isFree(const Activity& a)
{
    // A missing charge counts as free, so the activity without "Charge" can be joined through the
    // registration handler.
    if (!a.charge) return true;
    bool ok = false;
    const double v = QString::fromUtf8(a.charge).trimmed().toDouble(&ok);
    // Compared as a number, not as text: "0" and "0.00" are free, "0.50" is not. Blank text is
    // free too, while text that is no number leaves ok false and counts as charged.
    return QString::fromUtf8(a.charge).trimmed().isEmpty() || (ok && v == 0);
}

// When an activity is: one that is over some weeks ago, an open one in the coming weeks,
// an afternoon each.
std::pair<QString, QString> activityTimes(const Activity& a)
{
    // The index comes from the address, so the argument must be an element of kActivities itself;
    // a copy would give a meaningless index.
    const long long index = &a - kActivities;
    const bool over = QString::fromUtf8(a.type) == QLatin1String("0");
    // Counted from today, so open activities stay ahead and over ones stay past whenever the
    // double runs. Index 0 is open and falls 3 days ahead; index 2 is over and falls 14 + 2 * 5 =
    // 24 days back.
    const QDate day = QDate::currentDate().addDays(over ? -(14 + index * 5) : 3 + index * 4);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return {QDateTime(day, QTime(14, 0)).toString(format), QDateTime(day, QTime(18, 0)).toString(format)};
}

QJsonObject activityObject(const Activity& a)
{
    const auto [begins, ends] = activityTimes(a);
    QJsonObject o{{"ID", a.id},
                  {"ActivityType", QString::fromUtf8(a.type)},
                  {"Title", QString::fromUtf8(a.title)},
                  {"BeginTime", begins},
                  {"EndTime", ends},
                  {"CoverImgUrl", QString::fromStdString(activityCoverPath(a.id))},
                  {"BreifRemark", QString::fromUtf8(a.remark)},
                  {"Content", QString::fromUtf8(a.content)},
                  {"ActivityPlace", "上海"},
                  {"LimitNum", "30"},
                  {"DressReq", ""},
                  {"Sort", "1"},
                  {"Actived", "1"}};
    // Without a charge both keys are left out, not sent empty, so the client meets a reply that
    // lacks them.
    if (a.charge) {
        o["Charge"] = QString::fromUtf8(a.charge);
        o["Price"] = QString::fromUtf8(a.charge);
    }
    return o;
}

// The cover: the title over the upper part of a 375 x 240 picture.
void serveCover(ServiceDouble& service, const std::string& path, long long id, const QString& label)
{
    // The label is captured by copy, so the drawing function does not depend on the caller's
    // string. The hue follows from the id, 301 * 47 % 360 = 107 for the first, and the label's
    // area ends 60 pixels above the lower edge.
    serveDrawnOnce(service, path, [id, label] {
        return drawLabelledPng(375, 240, QColor::fromHsv(int((id * 47) % 360), 120, 210), label, 30,
                               QRect(0, 0, 375, 240).adjusted(0, 0, 0, -60));
    });
}

} // namespace

std::string activityShareUrl(long long id)
{
    return "https://www.rwadating.com/activity/" + std::to_string(id);
}

std::string activityCoverPath(long long id)
{
    // An empty path marks the activity without a cover; the install loop skips that id, since
    // otherwise the bare prefix would be registered as a picture.
    if (id == Ids::kNoCover) return std::string();
    return "/activity/cover_" + std::to_string(id) + ".png";
}

void installActivityPages(SampleWorld& world)
{
    std::shared_ptr<ActivityLedger> ledger = world.area<ActivityLedger>();
    // The sample member has joined two activities already.
    const long long me = sampleAccount().memberId;
    // Marked before the ledger is handed over for saving: restoring replaces the whole set, so a
    // join marked here lasts only if the saved set holds it as well.
    ledger->markJoined(me, Ids::kJoined);
    ledger->markJoined(me, Ids::kOverJoined);
    // Who joined what (free joins and paid ones) outlives a restart.
    world.persist(
        "activities",
        [ledger] {
            return QJsonObject{{"joined", state::putPairs(ledger->all())}};
        },
        [ledger](const QJsonObject& saved) {
            std::set<std::pair<long long, long long>> joined;
            for (const auto& pair : state::pairs(saved.value("joined"))) joined.insert(pair);
            ledger->replace(std::move(joined));
            return true;
        });

    const std::string prefix = world.photoPrefix();
    for (const Activity& a : kActivities)
        if (a.id != Ids::kNoCover)
            serveCover(world.service(), prefix + activityCoverPath(a.id), a.id, QStringLiteral("活动 %1").arg(a.id));

    // GET: "pageindex" from 1; pages past the last have no entries.
    world.onMember("GET", "/v5/Activity/GetActivityJson", [](const Request& r, const SampleAccountRecord&) {
        // Missing or non-numeric text becomes 0, and the page >= 1 test in the loop then gives an
        // empty list instead of a negative index.
        const int page = std::atoi(r.param("pageindex").c_str());
        QJsonArray list;
        const int count = int(std::size(kActivities));
        // With four to a page, page 3 starts at index 8 and stops at the table's end after two
        // entries; page 4 starts at 12 and stays empty.
        for (int i = (page - 1) * kActivitiesPerPage; page >= 1 && i < page * kActivitiesPerPage && i < count; ++i)
            list.append(activityObject(kActivities[i]));
        return Reply::json(json(QJsonObject{{"Status", true}, {"Message", ""}, {"activity", list}}));
    });

    // GET: "id" and "memberId"; "activityPay" says whether the member has joined.
    world.onMember("GET", "/v5/Activity/GetActivitydetailJson", [ledger](const Request& r, const SampleAccountRecord& member) {
        const long long id = std::atoll(r.param("id").c_str());
        const Activity* a = find(id);
        if (!a) return Reply::json(json(QJsonObject{{"Status", false}, {"Message", "活动不存在"}}));
        // An activity that is over is still shown in full, and "activityPay" is true for a free
        // join as well as for a paid one, as the ledger does not tell them apart.
        QJsonObject o{{"Status", true},
                      {"Message", ""},
                      {"activityPay", ledger->joined(member.memberId, id)},
                      {"activityDetail", activityObject(*a)},
                      {"ShareUrl", QString::fromStdString(activityShareUrl(id))},
                      {"csTelephone", SampleAccountMembers::kServicePhone}};
        return Reply::json(json(o));
    });

    // POST: "ActivityID" and "MemberID"; only an open, free activity not yet joined.
    world.onMember("POST", "/v5/Activity/ActivityRegistration", [ledger](const Request& r, const SampleAccountRecord& member) {
        const long long id = std::atoll(r.param("ActivityID").c_str());
        const Activity* a = find(id);
        auto answer = [](bool ok, const char* message) {
            return Reply::json(json(QJsonObject{{"Status", ok}, {"Message", QString::fromUtf8(message)}}));
        };
        // The order of the tests decides the message. An activity that is over and also charges is
        // reported as over, and a charged one the member has already joined is reported as needing
        // payment.
        if (!a) return answer(false, "活动不存在");
        if (QString::fromUtf8(a->type) == QLatin1String("0")) return answer(false, "活动已结束");
        if (!isFree(*a)) return answer(false, "该活动需要支付");
        if (ledger->joined(member.memberId, id)) return answer(false, "您已参加该活动");
        ledger->markJoined(member.memberId, id);
        return answer(true, "报名成功");
    });
}

} // namespace rwa::dbl
