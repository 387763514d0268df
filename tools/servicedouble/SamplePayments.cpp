/*
 * Sells places at activities without a real payment provider, and hands out invitation codes. A
 * payment request is checked, priced and recorded as an unpaid charge; a later post to the
 * settlement path looks that charge up and marks its member as joined in the activity ledger. The
 * detail page and the next payment attempt read the same ledger, which is how a settled charge
 * becomes visible. The charge book and the invite book are shared by the handlers that capture
 * them, and each has its own mutex.
 */
#include "servicedouble/SamplePayments.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleActivityLedger.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>

namespace rwa::dbl {

namespace {

const char* const kDetailPath = "/v5/Activity/GetActivitydetailJson";
const char* const kPaymentPath = "/v5/Payment/ActivityPayment";

std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The refusal text travels in "charge", the field that holds an object on success, so a reader
// must look at "success" first.
Reply refusal(const QString& text)
{
    return Reply::json(json(QJsonObject{{"success", false}, {"charge", text}}));
}

// The charges made, by id.
class ChargeBook {
public:
    struct Charge {
        long long member = 0;
        long long activity = 0;
        bool paid = false;
    };
    std::string open(long long member, long long activity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::uniform_int_distribution<unsigned long long> digits;
        char id[40];
        // Sixteen hex digits from one draw and eight from the low half of another make an id of 27
        // characters with its prefix, which fits the buffer. The random engine is not thread-safe,
        // so it is used under the same lock as the map.
        std::snprintf(id, sizeof id, "ch_%016llx%08llx", digits(m_random), digits(m_random) & 0xffffffffULL);
        m_charges[id] = {member, activity, false};
        return id;
    }
    // Marks the charge paid; the charge, or nothing when unknown.
    std::optional<Charge> settle(const std::string& id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_charges.find(id);
        if (it == m_charges.end()) return std::nullopt;
        // The charge stays in the book, so settling the same id again finds it and returns it once
        // more. A copy is returned because the map may only be read under the lock.
        it->second.paid = true;
        return it->second;
    }

private:
    std::mutex m_mutex;
    std::mt19937_64 m_random{std::random_device{}()};
    std::map<std::string, Charge> m_charges;
};

// Who was invited, by phone.
struct InviteBook {
    // Guards the phone set, which requests on different threads may change at once.
    std::mutex mutex;
    std::set<std::string> phones;
};

const SamplePaidActivity* ownActivity(long long id)
{
    for (const SamplePaidActivity& a : samplePaidActivities())
        if (a.id == id) return &a;
    return nullptr;
}

// "http://127.0.0.1:1234" of "http://127.0.0.1:1234/img".
std::string originOf(const std::string& url)
{
    // The search for the path starts three characters after the scheme's end, past the separator;
    // otherwise its own slashes would be taken for the start of the path. A text without a scheme
    // comes back whole.
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

QJsonObject ownDetail(const SamplePaidActivity& a, bool joined)
{
    // The end time is worked out on each request as 18:00 thirty days from today, so these
    // activities do not run out.
    const QString title = QString::fromUtf8(a.title);
    QJsonObject detail{
        {"ID", QString::number(a.id)},
        {"Title", title},
        {"Charge", QString::fromUtf8(a.charge)},
        {"ActivityType", "1"},
        {"CoverImgUrl", ""},
        {"BreifRemark", QStringLiteral("%1，名额有限。").arg(title)},
        {"Content", QStringLiteral("<p>报名费 %1 元，报名后客服会与您联系。</p>").arg(QString::fromUtf8(a.charge))},
        {"EndTime", QDateTime(QDate::currentDate().addDays(30), QTime(18, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm"))}};
    return QJsonObject{{"Status", true},
                       {"activityPay", joined},
                       {"activityDetail", detail},
                       {"ShareUrl", QStringLiteral("https://www.rwadating.com/activity/%1").arg(a.id)},
                       {"csTelephone", SampleAccountMembers::kServicePhone}};
}

// What the payment needs of an activity: its title, charge and state.
struct Priced {
    QString title;
    QString charge;
    bool over = false;
    bool joined = false;
};

std::optional<Priced> priced(SampleWorld& world, const Request& payment, long long member, long long activity)
{
    // The sample activities are priced from the table and are not treated as finished; only the
    // ledger can say that the member has joined.
    if (const SamplePaidActivity* a = ownActivity(activity))
        return Priced{QString::fromUtf8(a->title), QString::fromUtf8(a->charge), false,
                      world.area<ActivityLedger>()->joined(member, activity)};
    // Another activity: as its detail tells it.
    const ServiceDouble::Handler detail = world.service().handlerFor("GET", kDetailPath);
    if (!detail) return std::nullopt;
    // The detail is asked for through its handler as if the client had sent the request. The
    // payment's headers and cookies go along so that the same signed-in member is recognised.
    Request ask;
    ask.method = "GET";
    ask.path = kDetailPath;
    ask.headers = payment.headers;
    ask.cookies = payment.cookies;
    ask.query.emplace("id", std::to_string(activity));
    ask.query.emplace("memberId", std::to_string(member));
    const Reply reply = detail(ask);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    // A reply that is not 200 or has no detail object counts as an unknown activity, and the
    // payment is refused.
    if (reply.status != 200 || !o.value("activityDetail").isObject()) return std::nullopt;
    const QJsonObject d = o.value("activityDetail").toObject();
    const QJsonValue charge = d.value("Charge");
    // "Charge" may come as a number or as text, and both end up as text for fenOf. An
    // "ActivityType" of 0, in either form, marks the activity as finished. Joined is true if the
    // detail says so or if the ledger has a settled charge.
    return Priced{d.value("Title").toString(), charge.isDouble() ? QString::number(charge.toDouble()) : charge.toString(),
                  d.value("ActivityType").toVariant().toString() == QLatin1String("0"),
                  o.value("activityPay").toBool() || world.area<ActivityLedger>()->joined(member, activity)};
}

// A charge in fen; nothing for a free or unreadable one.
std::optional<long long> fenOf(const QString& charge)
{
    bool ok = false;
    const double yuan = charge.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(yuan) || yuan <= 0 || yuan > 1e7) return std::nullopt;
    // Rounding matters: 19.99 times 100 is slightly below 1999 in binary, and cutting it off would
    // lose one fen. "0.50" gives 50 and "50" gives 5000.
    return std::llround(yuan * 100);
}

} // namespace

std::string sampleInviteCode(long long memberId)
{
    // Computed from the id alone, so nothing needs storing and different members get different
    // codes. Member 30201 gets 30201 * 7 + 1301 = 212708, that is "KW212708".
    return "KW" + std::to_string(memberId * 7 + 1301);
}

void installPaymentSamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    auto charges = std::make_shared<ChargeBook>();
    auto ledger = world.area<ActivityLedger>();

    // The detail of the sample paid activities; other ids go to the detail installed before.
    const ServiceDouble::Handler earlier = service.handlerFor("GET", kDetailPath);
    // The earlier handler was read before this registration replaces it, so other ids reach it and
    // not this wrapper again. A missing or unreadable id becomes 0, which matches no sample
    // activity and is passed on too.
    world.onMember("GET", kDetailPath, [earlier, ledger](const Request& r, const SampleAccountRecord& member) {
        const long long id = std::atoll(r.param("id").c_str());
        if (const SamplePaidActivity* a = ownActivity(id)) {
            if (r.param("memberId") != std::to_string(member.memberId))
                return Reply::json(json(QJsonObject{{"Status", false}, {"Message", "无权查看"}}));
            return Reply::json(json(ownDetail(*a, ledger->joined(member.memberId, id))));
        }
        if (earlier) return earlier(r);
        return Reply::json(R"({"Status":false,"Message":"not found"})", 404);
    });

    // The settlement address shares the origin of the image root, so it follows whatever host and
    // port the double runs on.
    const std::string settleUrl = originOf(world.imageRoot()) + kSettlePath;
    world.onMember("POST", kPaymentPath, [&world, charges, settleUrl](const Request& r, const SampleAccountRecord& member) {
        // Only for oneself.
        if (r.param("memberID") != std::to_string(member.memberId)) return refusal(QStringLiteral("无权为其他会员支付"));
        const std::string way = r.param("payWay");
        if (way == "bfb") return refusal(QStringLiteral("百度钱包暂不可用，请选择其他支付方式"));
        if (way != "alipay" && way != "wx" && way != "upacp") return refusal(QStringLiteral("不支持的支付方式"));
        char* end = nullptr;
        const std::string idText = r.param("ActivityID");
        const long long activity = std::strtoll(idText.c_str(), &end, 10);
        // strtoll stops at the first character it can't use, so "12x" leaves an end that is not
        // the terminator and is refused. Empty text needs its own test because there the end
        // already is the terminator.
        if (idText.empty() || *end != '\0' || activity <= 0) return refusal(QStringLiteral("活动不存在"));
        const std::optional<Priced> p = priced(world, r, member.memberId, activity);
        if (!p) return refusal(QStringLiteral("活动不存在"));
        if (p->over) return refusal(QStringLiteral("活动已结束"));
        if (p->joined) return refusal(QStringLiteral("您已参加该活动"));
        const std::optional<long long> fen = fenOf(p->charge);
        if (!fen) return refusal(QStringLiteral("该活动无需支付"));
        // The charge is opened after the last refusal, so a refused request leaves nothing in the
        // book.
        const std::string id = charges->open(member.memberId, activity);
        const long long now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        // For activity 9101 and member 30201 the order number is "A9101M30201" and the amount is
        // 50. "paid" is false here; only the settlement path changes the state.
        const QJsonObject charge{{"id", QString::fromStdString(id)},
                                 {"object", "charge"},
                                 {"created", now},
                                 {"livemode", false},
                                 {"paid", false},
                                 {"channel", QString::fromStdString(way)},
                                 {"order_no", QStringLiteral("A%1M%2").arg(activity).arg(member.memberId)},
                                 {"amount", *fen},
                                 {"currency", "cny"},
                                 {"subject", p->title},
                                 {"body", QStringLiteral("活动报名")},
                                 {"settle_url", QString::fromStdString(settleUrl)}};
        return Reply::json(json(QJsonObject{{"success", true}, {"charge", charge}}));
    });

    // The provider stand-in: settling a charge joins its member to its activity.
    service.onHandler("POST", kSettlePath, [charges, ledger](const Request& r) {
        const std::string id = r.param("id");
        const std::optional<ChargeBook::Charge> c = charges->settle(id);
        if (!c) return Reply::json(json(QJsonObject{{"paid", false}, {"error", "unknown charge"}}), 404);
        // Member and activity come from the stored charge, not from the request, which needs to
        // carry only the id.
        ledger->markJoined(c->member, c->activity);
        return Reply::json(json(QJsonObject{{"id", QString::fromStdString(id)}, {"paid", true}}));
    });

    // Invitation codes: one per member; an invitation per phone number.
    auto invites = std::make_shared<InviteBook>();
    world.onMember("GET", "/v5/Personal/CreateInviteCode", [](const Request&, const SampleAccountRecord& member) {
        return Reply::json(
            json(QJsonObject{{"success", "1"}, {"info", QString::fromStdString(sampleInviteCode(member.memberId))}}));
    });
    world.onMember("POST", "/v5/Personal/SendInviteCode", [invites](const Request& r, const SampleAccountRecord& member) {
        auto answer = [](const char* success, const QString& info) {
            return Reply::json(json(QJsonObject{{"success", success}, {"info", info}}));
        };
        if (r.param("memberId") != std::to_string(member.memberId)) return answer("0", QStringLiteral("无权发送邀请"));
        if (r.param("inviteCode") != sampleInviteCode(member.memberId)) return answer("0", QStringLiteral("邀请码无效"));
        // Eleven digits starting with 13, 15 or 18, such as 13800000201.
        static const QRegularExpression phone(QStringLiteral("^1[358]\\d{9}$"));
        const std::string number = r.param("phone");
        if (!phone.match(QString::fromStdString(number)).hasMatch()) return answer("0", QStringLiteral("手机号码无效"));
        std::lock_guard<std::mutex> lock(invites->mutex);
        // insert() both tests and records the number. The set is common to all members, so a
        // number invited by one member is refused to the others, and a number that failed the
        // checks above is not recorded.
        if (!invites->phones.insert(number).second) return answer("0", QStringLiteral("该号码已被邀请"));
        return answer("1", QStringLiteral("邀请已发送"));
    });
}

} // namespace rwa::dbl
