/*
 * Answers the requests of a member's own pages: summary, personal record, mate criteria, sign-up
 * steps, hobbies, introduction, suggestions and privacy. A member's data sits in one MemberState
 * inside the shared MineArea, which MineArea::of() seeds the first time it is asked for. Handlers
 * check the request, lock the area's mutex, and read or change that state, so a choice made in a
 * sign-up step shows up in the record and the completeness figure. The functions at the end reach
 * the state through withState(), under the same mutex. Saving and loading turn the area into JSON
 * and back.
 */
#include "servicedouble/SampleMine.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePhotos.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace rwa::dbl {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// The message is taken as UTF-8, as the literals in this file are. Refusals and successes have the
// same shape and differ in "Status".
Reply statusReply(bool status, const char* message)
{
    QJsonObject o;
    o["Status"] = status;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(json(o));
}

// ---- the code lists -------------------------------------------------------------------

struct Code {
    // kind is the code that is sent and stored, name the text that is shown. Both are bare
    // pointers, so they have to point to literals or other text that lives as long as the list.
    const char* kind;
    const char* name;
};

// The code lists the registration steps and the basic data share: a choice made while
// registering is the same code "我的档案" shows. An income code is the band as it is
// sent ("5000-10000"; "2000" below the first band, "30000" above the last).
const std::vector<Code>& educationCodes()
{
    // Never destroyed: a server thread may still answer while the program ends.
    static const std::vector<Code>& codes =
        *new std::vector<Code>{{"1", "高中及以下"}, {"2", "大专"}, {"3", "本科"}, {"4", "硕士"}, {"5", "博士"}};
    return codes;
}
const std::vector<Code>& professionCodes()
{
    static const std::vector<Code>& codes = *new std::vector<Code>{{"11", "IT/互联网"}, {"12", "金融"},   {"13", "教育/科研"},
                                                                   {"14", "医疗"},      {"15", "公务员"}, {"16", "自由职业"}};
    return codes;
}
const std::vector<Code>& incomeCodes()
{
    // The code itself carries the limits: incomeBounds() splits it at the dash. A new band must
    // therefore keep the form "min-max", or be a single number.
    static const std::vector<Code>& codes =
        *new std::vector<Code>{{"2000", "2000以下"},           {"2000-5000", "2000-5000"},     {"5000-10000", "5000-10000"},
                               {"10000-15000", "10000-15000"}, {"15000-20000", "15000-20000"}, {"20000-30000", "20000-30000"},
                               {"30000", "30000以上"}};
    return codes;
}

QJsonArray codeList(const std::vector<Code>& codes)
{
    QJsonArray a;
    for (const Code& c : codes) {
        QJsonObject e;
        e["SetDtlKind"] = QString::fromUtf8(c.kind);
        e["SetDtlName"] = QString::fromUtf8(c.name);
        a.append(e);
    }
    return a;
}

// Compares whole codes by content, so "1" does not match "11". "0" is in none of the shared lists
// and thus never passes as a choice.
bool hasCode(const std::vector<Code>& codes, const std::string& kind)
{
    return std::any_of(codes.begin(), codes.end(), [&](const Code& c) { return kind == c.kind; });
}

// "IncomeMin" and "IncomeMax" of an income code: a band's two ends, or 0 and the code.
std::pair<int, int> incomeBounds(const QString& code)
{
    // "5000-10000" gives 5000 and 10000, and "2000" gives 0 and 2000. Text that is no number would
    // turn into 0; callers pass codes from the income list, and those taken from a request are
    // checked with hasCode() first.
    const QStringList parts = code.split(QLatin1Char('-'));
    if (parts.size() >= 2) return {parts.at(0).toInt(), parts.at(1).toInt()};
    return {0, code.toInt()};
}

// Built anew for each call from constants, so it needs no lock. The keys are those the profile
// translation in mineProfileJson() looks up, so renaming a list here would leave its field blank
// there.
QJsonObject codeLists()
{
    QJsonObject o;
    QJsonArray heights;
    // Runs from 150 to 200 in steps of 2, which makes 26 entries. An odd height such as 175 has no
    // entry; mineProfileJson() deals with that case.
    for (int h = 150; h <= 200; h += 2) {
        QJsonObject e;
        e["SetDtlKind"] = QString::number(h);
        e["SetDtlName"] = QStringLiteral("%1cm").arg(h);
        heights.append(e);
    }
    o["personalHeightList"] = heights;
    o["IncomeList"] = codeList(incomeCodes());
    o["EducationList"] = codeList(educationCodes());
    o["ProfessionalList"] = codeList(professionCodes());
    o["ReligionList"] = codeList({{"1", "无宗教信仰"}, {"2", "佛教"}, {"3", "基督教"}, {"4", "其他"}});
    o["MstatusList"] = codeList({{"1", "未婚"}, {"2", "离异"}, {"3", "丧偶"}});
    o["HasHouseList"] = codeList({{"1", "已购房"}, {"2", "租房"}, {"3", "与父母同住"}});
    o["HasCarList"] = codeList({{"1", "已购车"}, {"2", "未购车"}});
    o["RelationshipSearchList"] = codeList({{"1", "恋爱"}, {"2", "结婚"}, {"3", "交友"}});
    o["BodySizeList"] = codeList({{"1", "偏瘦"}, {"2", "匀称"}, {"3", "运动型"}, {"4", "偏胖"}});
    o["SmokingList"] = codeList({{"1", "不吸烟"}, {"2", "偶尔吸"}, {"3", "经常吸"}});
    o["DrinkList"] = codeList({{"1", "不喝酒"}, {"2", "偶尔喝"}, {"3", "经常喝"}});
    o["HasChildList"] = codeList({{"1", "没有孩子"}, {"2", "有孩子，和我住"}, {"3", "有孩子，不和我住"}});
    o["ChildIntentionList"] = codeList({{"1", "想要孩子"}, {"2", "不想要孩子"}, {"3", "视情况而定"}});
    return o;
}

// ---- the options of the hobbies and sports -----------------------------------------------

struct Option {
    // kind is what a member's choice stores; name and icon are looked up from it when a reply or a
    // profile is built.
    const char* kind;
    const char* name;
    const char* icon;
};

// The codes here start at 101 and those of the sports at 201, so they do not overlap. fromSample()
// picks by position, so reordering the entries changes the sample members' hobbies.
const Option kInterests[] = {
    {"101", "旅游", "icon-travel"},  {"102", "看电影", "icon-watchTv"},  {"103", "音乐", "icon-music"},
    {"104", "摄影", "icon-shoot"},   {"105", "下棋", "icon-play-chess"}, {"106", "唱歌", "icon-ktv"},
    {"107", "品茶", "icon-tea"},     {"108", "美食", "icon-food"},       {"109", "宠物", "icon-pet"},
    {"110", "写作", "icon-writing"}, {"111", "烹饪", "icon-cooking"},    {"112", "购物", "icon-shopping"},
};
const Option kSports[] = {
    {"201", "足球", "icon-football"},    {"202", "篮球", "icon-basketball"}, {"203", "网球", "icon-tennis"},
    {"204", "羽毛球", "icon-badminton"}, {"205", "高尔夫", "icon-golf"},     {"206", "骑行", "icon-bicycle"},
    {"207", "徒步", "icon-hiking"},      {"208", "跑步", "icon-run"},        {"209", "游泳", "icon-swimming"},
    {"210", "瑜伽", "icon-yoga"},        {"211", "健身", "icon-fitness"},
};

// ---- the record keys --------------------------------------------------------------------

const char* const kBaseKeys[] = {
    "MemberType",     "email",    "displayName",        "mobile",        "birthday",    "mainPhoto",    "Sex",
    "Height",         "Income",   "IncomeMin",          "IncomeMax",     "Education",   "Professional", "OriginProvince",
    "OriginCity",     "Religion", "ResidenceProvince",  "ResidenceCity", "JobProvince", "JobCity",      "Mstatus",
    "HasHouse",       "HasCar",   "RelationshipSearch", "BodySize",      "Smoking",     "Drink",        "HasChild",
    "ChildIntention", "Remarks"};
// The fields a member fills in: the profile counts as complete when each is set.
const char* const kProfileKeys[] = {"Height",         "Income",   "Education",          "Professional",
                                    "OriginProvince", "Religion", "ResidenceProvince",  "Mstatus",
                                    "HasHouse",       "HasCar",   "RelationshipSearch", "BodySize",
                                    "Smoking",        "Drink",    "HasChild",           "ChildIntention"};
// Used twice: MineArea::of() presets these keys to "0", and ChangeMemberMateInfo accepts no others
// from a request. A new criterion must be added here to be both present and changeable; "ID" is
// listed for the preset but skipped when saving.
const char* const kMateKeys[] = {"ID",
                                 "AgeMin",
                                 "AgeMax",
                                 "HeightMin",
                                 "HeightMax",
                                 "Income",
                                 "IncomeMin",
                                 "IncomeMax",
                                 "Education",
                                 "Professional",
                                 "OriginProvince",
                                 "OriginCity",
                                 "Religion",
                                 "ResidenceProvince",
                                 "ResidenceCity",
                                 "JobProvince",
                                 "JobCity",
                                 "Mstatus",
                                 "HasHouse",
                                 "HasCar",
                                 "RelationshipSearch",
                                 "BodySize",
                                 "Smoking",
                                 "Drink",
                                 "HasChild",
                                 "ChildIntention"};

// Tells a filled field from an empty one whichever way it is stored. An empty text, "0", the
// number 0, null and a missing field are unset; "3" and 25 are set. A boolean counts as set even
// when it is false, since false is an answer as well.
bool isSet(const QJsonValue& v)
{
    if (v.isString()) return !v.toString().isEmpty() && v.toString() != QStringLiteral("0");
    if (v.isDouble()) return v.toDouble() != 0;
    if (v.isBool()) return true;
    return false;
}

// base and mate are kept as the JSON objects the replies send, so their values may be texts or
// numbers and readers must accept both. The introduction lives in remark; the profile puts it over
// the "Remarks" of base.
struct MemberState {
    QJsonObject base;
    QJsonObject mate;
    std::map<std::string, std::vector<std::string>> interests; // "Interest" / "LikeSports" -> codes
    std::string remark;
    std::string privacy = "0";
    // Set from outside through setMineSummary(). Its photoCount, not the album, decides which
    // privacy levels are open.
    MineSummary summary;
};

// What a member gave when signing up and the account keeps: the birthday of the
// registration, or the birthday, place, income and mate ages of a social sign-up.
void fromSignUp(MemberState& s, const SampleAccountRecord& m)
{
    // An absent field and one of blanks both come out as an empty text, so the tests below treat
    // them alike.
    const auto given = [&m](const char* key) {
        auto it = m.fields.find(key);
        return it == m.fields.end() ? QString() : q(it->second).trimmed();
    };
    // The key is looked up in two spellings, the lower-case one first. When neither is filled, the
    // preset birthday stays.
    const QString birthday = !given("birthday").isEmpty() ? given("birthday") : given("Birthday");
    if (!birthday.isEmpty()) s.base["birthday"] = birthday;
    // Province and city go together: a city given without a province is ignored, so the record
    // does not get a city on its own.
    if (!given("Province").isEmpty()) {
        s.base["ResidenceProvince"] = given("Province");
        s.base["ResidenceCity"] = given("City");
    }
    // An income that is not one of the listed codes is dropped, which keeps the code and its two
    // limits in step.
    if (hasCode(incomeCodes(), given("Income").toStdString())) {
        const auto [min, max] = incomeBounds(given("Income"));
        s.base["Income"] = given("Income");
        s.base["IncomeMin"] = min;
        s.base["IncomeMax"] = max;
    }
    // Both ages must be positive numbers or neither is taken. Text that is no number reads as 0
    // and so counts as not given.
    if (given("MinAge").toInt() > 0 && given("MaxAge").toInt() > 0) {
        s.mate["AgeMin"] = given("MinAge").toInt();
        s.mate["AgeMax"] = given("MaxAge").toInt();
    }
}

// The mate criteria in a line, as a profile shows them: "27-35岁,172cm以上,本科以上".
QString mateInfo(const QJsonObject& mate, const QJsonObject& lists)
{
    // Goes through text so that 25 and "25" both read as 25. A missing or null value reads as 0,
    // which means "no limit" below.
    const auto number = [&mate](const char* key) { return mate.value(QLatin1String(key)).toVariant().toString().toInt(); };
    // Translates a code to its name, or gives an empty text when the list lacks the code. The
    // preset "0" is in neither list used here, so an open criterion adds no part.
    const auto named = [&](const char* key, const char* list) {
        const QString code = mate.value(QLatin1String(key)).toVariant().toString();
        for (const QJsonValue& e : lists.value(QLatin1String(list)).toArray())
            if (e.toObject().value("SetDtlKind").toString() == code) return e.toObject().value("SetDtlName").toString();
        return QString();
    };
    // Open criteria leave no gap or stray comma, as just the filled parts are joined. Ages 25 to
    // 32, no height and education "3" give "25-32岁,本科以上"; a lower age alone gives "25岁以上".
    QStringList parts;
    if (number("AgeMin") > 0 && number("AgeMax") > 0)
        parts << QStringLiteral("%1-%2岁").arg(number("AgeMin")).arg(number("AgeMax"));
    else if (number("AgeMin") > 0) parts << QStringLiteral("%1岁以上").arg(number("AgeMin"));
    if (number("HeightMin") > 0) parts << QStringLiteral("%1cm以上").arg(number("HeightMin"));
    if (const QString education = named("Education", "EducationList"); !education.isEmpty())
        parts << education + QStringLiteral("以上");
    if (const QString income = named("Income", "IncomeList"); !income.isEmpty()) parts << QStringLiteral("月收入") + income;
    return parts.join(QLatin1Char(','));
}

// A sample member's record, made from its profile: codes where the lists have them,
// its own introduction, hobbies and criteria.
void fromSample(MemberState& s, const SampleMember& m)
{
    // Writes over the presets MineArea::of() has already put in, so a key not named here keeps its
    // preset. The member's number drives the varied fields, which makes the result the same for
    // the same member, apart from the birthday.
    const int n = m.number;
    // Looks a code up by its shown name, the reverse of hasCode(). A name the list lacks gives
    // "0", which counts as not filled in.
    const auto codeOf = [](const std::vector<Code>& codes, const std::string& name) {
        for (const Code& c : codes)
            if (name == c.name) return QString::fromUtf8(c.kind);
        return QStringLiteral("0");
    };
    // Puts the last birthday 20 + 17 * n days back, so the member has already reached the given
    // age: for n = 3 that is 71 days. The offset must stay below a year for the age to come out
    // right, which holds up to n = 20 with 360 days.
    const QDate born = QDate::currentDate().addYears(-m.age).addDays(-(20 + n * 17));
    const char* const incomes[] = {"5000-10000", "10000-15000", "15000-20000", "20000-30000"};
    QJsonObject& b = s.base;
    b["displayName"] = q(m.displayName);
    b["Sex"] = m.woman;
    b["mainPhoto"] = m.photoPaths.empty() ? QString() : q(m.photoPaths.front());
    b["birthday"] = born.toString(Qt::ISODate);
    // "172cm" becomes "172", the form the height codes have. A text without a number becomes "0",
    // meaning not filled in.
    b["Height"] = QString::number(QString::fromStdString(m.height).remove(QStringLiteral("cm")).toInt());
    // The remainder picks one of four bands: n = 1 gives "10000-15000" and n = 4 gives
    // "5000-10000". The limits below are derived from the same entry and must be, as they are
    // stored separately.
    b["Income"] = QString::fromLatin1(incomes[n % 4]);
    const auto [min, max] = incomeBounds(QString::fromLatin1(incomes[n % 4]));
    b["IncomeMin"] = min;
    b["IncomeMax"] = max;
    b["Education"] = codeOf(educationCodes(), m.education);
    // Stored in words and not as a code, because the sample professions need not be in the list.
    // mineProfileJson() shows such a text unchanged.
    b["Professional"] = q(m.profession);
    for (const char* key : {"OriginProvince", "ResidenceProvince", "JobProvince"}) b[QLatin1String(key)] = q(m.province);
    for (const char* key : {"OriginCity", "ResidenceCity", "JobCity"}) b[QLatin1String(key)] = q(m.city);
    b["Religion"] = QStringLiteral("1");
    b["Mstatus"] = QStringLiteral("1");
    b["HasHouse"] = n % 2 ? QStringLiteral("1") : QStringLiteral("2");
    b["HasCar"] = n % 3 ? QStringLiteral("1") : QStringLiteral("2");
    b["RelationshipSearch"] = QStringLiteral("2");
    b["BodySize"] = n % 3 == 0 ? QStringLiteral("3") : QStringLiteral("2");
    b["Smoking"] = QStringLiteral("1");
    b["Drink"] = n % 4 ? QStringLiteral("1") : QStringLiteral("2");
    b["HasChild"] = QStringLiteral("1");
    b["ChildIntention"] = n % 5 == 0 ? QStringLiteral("3") : QStringLiteral("1");

    // Women look for a man of their age or a few years older and taller; men the other way.
    s.mate["AgeMin"] = m.woman ? m.age : std::max(20, m.age - 7);
    // A woman of 30 looks for 30 to 37 and a man of 30 for 23 to 30. The man's lower limit does
    // not go below 20, so at 25 he looks for 20 to 25 and not from 18.
    s.mate["AgeMax"] = m.woman ? m.age + 7 : m.age;
    // The remainder gives three steps: 170, 172 or 174 for a woman's wish and 156, 158 or 160 for
    // a man's.
    s.mate["HeightMin"] = m.woman ? 170 + (n % 3) * 2 : 156 + (n % 3) * 2;
    s.mate["Education"] = m.woman ? QStringLiteral("3") : QStringLiteral("2");

    const int interests = static_cast<int>(std::size(kInterests)), sports = static_cast<int>(std::size(kSports));
    // Two to four hobbies, three places apart. For n = 1 the positions are 5, 8 and 11, giving
    // "106", "109" and "112". Four picks in steps of 3 cannot meet again within twelve entries, so
    // none appears twice; changing the step or the table can break that.
    for (int i = 0; i < 2 + n % 3; ++i) s.interests["Interest"].push_back(kInterests[(n * 5 + i * 3) % interests].kind);
    // One to three sports, four places apart among eleven entries, which also rules out repeats.
    // For n = 1 the positions are 2 and 6, giving "203" and "207".
    for (int i = 0; i < 1 + n % 3; ++i) s.interests["LikeSports"].push_back(kSports[(n * 2 + i * 4) % sports].kind);
    s.remark = sampleMemberRemarks(m.memberId);
}

// The mutex guards both the members and the suggestions. It is not recursive, so code that holds
// it must not call a function here that locks it as well, such as those built on withState().
struct MineArea {
    std::mutex mutex;
    std::map<long long, MemberState> members;
    std::vector<std::string> suggestions;

    // The member's state, seeded on first use. Call with the mutex held.
    MemberState& of(const SampleAccountRecord& m)
    {
        // The account record matters on the first call for an id; later calls return the stored
        // state and ignore the record. The reference stays valid when other members are added, but
        // not across loadMine(), so it must not be kept after unlocking.
        auto it = members.find(m.memberId);
        if (it != members.end()) return it->second;
        MemberState s;
        const bool own = m.memberId == sampleAccount().memberId;
        // Presets for the whole record. "0" stands for a code not chosen and an empty text for a
        // place not given; isSet() counts both as unfilled, so a new member starts with nothing
        // done.
        QJsonObject b;
        b["MemberType"] = 1;
        b["email"] = q(m.fields.count("Email") ? m.fields.at("Email") : std::string());
        b["displayName"] = q(m.displayName);
        b["mobile"] = q(m.phone);
        b["birthday"] = own ? QStringLiteral("1991-06-18") : QString();
        b["mainPhoto"] = q(m.mainPhoto);
        b["Sex"] = m.woman;
        b["Height"] = own ? QStringLiteral("176") : QStringLiteral("0");
        b["Income"] = own ? QStringLiteral("10000-15000") : QStringLiteral("0");
        b["IncomeMin"] = own ? 10000 : 0;
        b["IncomeMax"] = own ? 15000 : 0;
        b["Education"] = own ? QStringLiteral("3") : QStringLiteral("0");
        b["Professional"] = own ? QStringLiteral("11") : QStringLiteral("0");
        b["OriginProvince"] = own ? QStringLiteral("浙江") : QString();
        b["OriginCity"] = own ? QStringLiteral("杭州") : QString();
        b["Religion"] = own ? QStringLiteral("1") : QStringLiteral("0");
        b["ResidenceProvince"] = own ? QStringLiteral("上海") : QString();
        b["ResidenceCity"] = own ? QStringLiteral("徐汇") : QString();
        b["JobProvince"] = QJsonValue::Null;
        b["JobCity"] = QJsonValue::Null;
        b["Mstatus"] = own ? QStringLiteral("1") : QStringLiteral("0");
        b["HasHouse"] = own ? QStringLiteral("2") : QStringLiteral("0");
        b["HasCar"] = QStringLiteral("0");
        b["RelationshipSearch"] = own ? QStringLiteral("2") : QStringLiteral("0");
        b["BodySize"] = own ? QStringLiteral("3") : QStringLiteral("0");
        b["Smoking"] = own ? QStringLiteral("1") : QStringLiteral("0");
        b["Drink"] = own ? QStringLiteral("2") : QStringLiteral("0");
        b["HasChild"] = own ? QStringLiteral("1") : QStringLiteral("0");
        b["ChildIntention"] = QStringLiteral("0");
        b["Remarks"] = QString();
        s.base = b;

        QJsonObject c;
        // Presets every key to the text "0" first; the lines after it replace some with numbers,
        // empty texts or null. That order matters, as the loop would undo them.
        for (const char* k : kMateKeys) c[QLatin1String(k)] = QStringLiteral("0");
        // Derived from the member id, so it is the same each time and differs between members:
        // member 12 gets 121. Saving the criteria does not change it.
        c["ID"] = static_cast<qint64>(m.memberId) * 10 + 1;
        c["AgeMin"] = own ? 25 : 0;
        c["AgeMax"] = own ? 32 : 0;
        c["HeightMin"] = 0;
        c["HeightMax"] = 0;
        c["IncomeMin"] = 0;
        c["IncomeMax"] = 0;
        c["Education"] = own ? QStringLiteral("3") : QStringLiteral("0");
        c["OriginProvince"] = QString();
        c["OriginCity"] = QString();
        c["JobProvince"] = QJsonValue::Null;
        c["JobCity"] = QJsonValue::Null;
        s.mate = c;

        // The sample account is tested first, so it keeps its own data even if it were among the
        // sample members. Sample members come next, and anyone else starts from what the sign-up
        // gave.
        if (own) {
            s.interests["Interest"] = {"101", "103", "108"};
            s.interests["LikeSports"] = {"204", "209"};
            s.remark = "喜欢旅行和美食，周末常去爬山。希望遇见一个真诚、爱笑的你。";
            s.privacy = "1";
        } else if (const SampleMember* sample = sampleMemberById(m.memberId)) {
            fromSample(s, *sample);
        } else {
            fromSignUp(s, m);
        }
        return members.emplace(m.memberId, std::move(s)).first->second;
    }
};

// The completeness figure: the share of the profile fields, the introduction and the
// two option lists that are filled in.
int finishPercent(const MemberState& s)
{
    // The sample account has 14 of the 16 profile fields, since "HasCar" and "ChildIntention" are
    // "0", plus an introduction, hobbies and sports: 17 of 19, and 1700 / 19 gives 89. The
    // division rounds down, so 100 is reached only when nothing is missing.
    int filled = 0, total = 0;
    for (const char* k : kProfileKeys) {
        ++total;
        filled += isSet(s.base.value(QLatin1String(k)));
    }
    // One point for the introduction and one for each of the two option lists. An option list that
    // exists but is empty does not count, which matters because looking a list up can create it.
    total += 3;
    filled += !s.remark.empty();
    for (const char* t : {"Interest", "LikeSports"}) {
        auto it = s.interests.find(t);
        filled += it != s.interests.end() && !it->second.empty();
    }
    return filled * 100 / total;
}

// Leaves out the introduction, hobbies and sports, so it can be true while finishPercent() is
// below 100: with nothing but the 16 fields filled the figure is 84.
bool profileComplete(const MemberState& s)
{
    for (const char* k : kProfileKeys)
        if (!isSet(s.base.value(QLatin1String(k)))) return false;
    return true;
}

// One of five criteria is enough. They are the same five ChangeMemberMateInfo counts, so the two
// lists of keys should change together. The province is compared with an empty text because its
// preset is empty and not "0".
bool mateSet(const MemberState& s)
{
    for (const char* k : {"AgeMin", "HeightMin", "IncomeMin", "Education"})
        if (isSet(s.mate.value(QLatin1String(k)))) return true;
    return !s.mate.value(QStringLiteral("OriginProvince")).toString().isEmpty();
}

// The fallback is for a key the account does not have; a value stored as an empty text is returned
// as it is.
std::string field(const SampleAccountRecord& m, const std::string& key, const std::string& fallback)
{
    auto it = m.fields.find(key);
    return it == m.fields.end() ? fallback : it->second;
}

// Whether a privacy level may be chosen with that many verified photos.
bool levelAllowed(const std::string& level, int photos)
{
    // Level "0" is open to anyone, "1" needs three photos and "2" five. A negative count lets "1"
    // through but not "2". Any other text, an empty one included, is refused, so it cannot end up
    // as the stored level.
    if (level == "0") return true;
    if (level == "1") return photos >= 3 || photos < 0;
    if (level == "2") return photos >= 5;
    return false;
}

void installSummary(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("GET", "/v5/Member/GetMyInfo", [&world, area](const Request&, const SampleAccountRecord& m) {
        // The main photo is the album's cover, in its own review state (0 under review, 1
        // approved, 2 rejected); a member without a cover has none reviewed.
        const int cover = sampleCoverReview(world, m.memberId);
        // The album's own photos say whether it is started (an empty album asks for one).
        const bool hasPhotos = !samplePhotos(world, m.memberId).empty();
        // The identity mark follows the member's identity review.
        const bool identityVerified = accountIdentityVerified(world, m);
        // Taken after the questions to the photo and account parts, so the area is not locked
        // while they work.
        std::lock_guard<std::mutex> lock(area->mutex);
        const MemberState& s = area->of(m);
        QJsonObject i;
        // Name and photo come from the account and not from base, which holds the values from the
        // time the state was seeded.
        i["MainPhoto"] = q(m.mainPhoto);
        i["displayName"] = q(m.displayName);
        i["MemberID"] = QString::number(m.memberId);
        // Any cover state other than 0 or 1 is sent as 2, so a member without a cover looks the
        // same here as one whose cover was rejected.
        i["PhotoApproveStatus"] = cover == 0 || cover == 1 ? cover : 2;
        i["finish"] = QString::number(finishPercent(s));
        i["MemberProfileStatus"] = profileComplete(s);
        i["PtotoStatus"] = hasPhotos;
        i["MateStatus"] = mateSet(s);
        i["IDCardStatus"] = identityVerified;
        // An account without this field counts as verified, because the fallback is "1"; a stored
        // value other than "1" turns the mark off.
        i["PhoneVerifyStatus"] = field(m, "PhoneVerifyStatus", "1") == "1";
        i["LatestActivities"] = q(s.summary.latestActivities);
        i["RestaurantID"] = static_cast<qint64>(s.summary.ids.restaurant);
        i["DatingTipsID"] = static_cast<qint64>(s.summary.ids.datingTips);
        i["SuccessStoryID"] = static_cast<qint64>(s.summary.ids.successStory);
        i["MediaCoverageID"] = static_cast<qint64>(s.summary.ids.mediaCoverage);
        i["ShareUrl"] = QStringLiteral("https://www.rwadating.com/app/download");
        i["ShareImg"] = QString();
        i["csTelephone"] = QString::fromLatin1(SampleAccountMembers::kServicePhone);
        QJsonObject o;
        o["Status"] = true;
        o["MyInfo"] = i;
        return Reply::json(json(o));
    });
    world.onMember("GET", "/v5/Member/GetMemberAccount", [area](const Request&, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        const MemberState& s = area->of(m);
        QJsonObject o;
        o["mainPhoto"] = q(m.mainPhoto);
        o["displayName"] = q(m.displayName);
        o["MemberID"] = static_cast<qint64>(m.memberId);
        // Once the member has used an agent invitation, what is left of them.
        const bool used = m.fields.count("MatchmakerCount") > 0;
        // The presence of the "MatchmakerCount" field decides, not its value: once it exists the
        // account's own figure wins over the one set in the summary.
        o["MatchmakerCount"] = static_cast<qint64>(used ? SampleAccounts::agentInvitationsLeft(m) : s.summary.matchmakerCount);
        return Reply::json(json(o));
    });
    // Log-out ends the member's session: the token it signed in with stops passing.
    world.onMember("POST", "/v5/Member/LoginOut", [&world](const Request& r, const SampleAccountRecord& m) {
        // The id in the request has to match the signed-in member, and this is checked before the
        // token is renewed, so a refused request leaves the session as it was.
        if (r.param("MemberID") != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        world.accounts().renewToken(m.memberId);
        return statusReply(true, "退出成功");
    });
}

// The saved model: a JSON object whose "MemberID" names the signed-in member.
std::optional<QJsonObject> modelOf(const Request& r, const SampleAccountRecord& m)
{
    QJsonParseError error{};
    // Gives nullopt for text that does not parse, for JSON that is not an object and for an id
    // that does not match. Callers cannot tell these apart and answer them with one message.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.param("model")), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    // Compared as text, so the id may arrive as a number or as a string. A missing id reads as
    // empty and is refused.
    if (o.value(QStringLiteral("MemberID")).toVariant().toString() != QString::number(m.memberId)) return std::nullopt;
    return o;
}

void installRecords(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("GET", "/v5/Personal/GetMemberBaseInfo", [area](const Request&, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        QJsonObject o;
        o["memberBaseInfo"] = area->of(m).base;
        o["setDtlInfo"] = codeLists();
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Personal/ChangeMemberBaseInfo", [&world, area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("MemberID") != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        // The id is checked twice, as a parameter and inside the model, and the model is read
        // before the lock. Nothing is changed until both have passed.
        const std::optional<QJsonObject> model = modelOf(r, m);
        if (!model) return statusReply(false, "资料格式不正确");
        std::lock_guard<std::mutex> lock(area->mutex);
        QJsonObject& base = area->of(m).base;
        for (const char* k : kBaseKeys) {
            const QLatin1String key(k);
            // The account's own fields are not changed here.
            if (key == QLatin1String("displayName") || key == QLatin1String("mobile") || key == QLatin1String("email")
                || key == QLatin1String("mainPhoto") || key == QLatin1String("Sex") || key == QLatin1String("birthday"))
                continue;
            // Merges and does not replace: a key the model leaves out keeps its old value, and
            // keys that are not in kBaseKeys are dropped. The value is stored with the type it was
            // sent with.
            if (model->contains(key)) base[key] = model->value(key);
        }
        (void)world;
        return statusReply(true, "资料修改成功");
    });
    world.onMember("GET", "/v5/Personal/GetMemberMateJson", [area](const Request&, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        QJsonObject o;
        o["selectedSetDtlInfo"] = area->of(m).mate;
        o["setDtlInfo"] = codeLists();
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Filter/ChangeMemberMateInfo", [area](const Request& r, const SampleAccountRecord& m) {
        const std::optional<QJsonObject> model = modelOf(r, m);
        if (!model) return statusReply(false, "择偶条件格式不正确");
        std::lock_guard<std::mutex> lock(area->mutex);
        QJsonObject& mate = area->of(m).mate;
        // Counts the criteria in the submitted model before anything is written, so a refusal
        // leaves the stored ones whole. Age, height, education and a province together make 4 and
        // are refused; any three pass. The age and height ranges count once, by their lower
        // limits.
        int set = 0;
        for (const char* k : {"AgeMin", "HeightMin", "IncomeMin", "Education"}) set += isSet(model->value(QLatin1String(k)));
        set += !model->value(QStringLiteral("OriginProvince")).toString().isEmpty();
        if (set > 3) return statusReply(false, "择偶条件最多只能选择3个");
        for (const char* k : kMateKeys) {
            const QLatin1String key(k);
            if (key == QLatin1String("ID")) continue;
            if (model->contains(key)) mate[key] = model->value(key);
        }
        return statusReply(true, "更新成功");
    });
}

// The registration steps write the member's one record: the choices of steps 3 to 6
// land where "我的档案" and "择偶条件" read them, the introduction where the
// introduction editor does.
void installSignUpSteps(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("GET", "/v5/Personal/GetRegisterSetDtl", [](const Request& r, const SampleAccountRecord&) {
        const std::string set = r.param("SetCode");
        // An unknown SetCode leaves the pointer null and the reply is then an empty array, not an
        // error.
        const std::vector<Code>* codes = set == "Education"      ? &educationCodes()
                                         : set == "Professional" ? &professionCodes()
                                         : set == "Income"       ? &incomeCodes()
                                                                 : nullptr;
        QJsonArray list;
        if (codes)
            for (const Code& c : *codes)
                list.append(QJsonObject{{"SetDtlKind", QString::fromUtf8(c.kind)},
                                        {"SetDtlName", QString::fromUtf8(c.name)},
                                        {"SetDtlNo", QString::fromUtf8(c.kind)}});
        return Reply::json(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString());
    });
    world.onMember("POST", "/v5/Personal/UpdateMemberBaseInfo", [area](const Request& r, const SampleAccountRecord& m) {
        const std::string type = r.param("UpdateType"), value = r.param("UpdateValue");
        // Refused before the lock; the checks further down also return before their write, so a
        // bad value never reaches the record.
        if (type.empty() || value.empty()) return statusReply(false, "请选择一项");
        std::lock_guard<std::mutex> lock(area->mutex);
        MemberState& s = area->of(m);
        // The update type doubles as the key in base, which works because this branch admits these
        // two names alone.
        if (type == "Education" || type == "Professional") {
            if (!hasCode(type == "Education" ? educationCodes() : professionCodes(), value))
                return statusReply(false, "请选择一项");
            s.base[q(type)] = q(value);
        } else if (type == "Income") {
            if (!hasCode(incomeCodes(), value)) return statusReply(false, "请选择一项");
            // The code and both limits are written together. Other readers use the limits without
            // looking at the code, so setting one without the others would make them disagree.
            const auto [min, max] = incomeBounds(q(value));
            s.base["Income"] = q(value);
            s.base["IncomeMin"] = min;
            s.base["IncomeMax"] = max;
        } else if (type == "MateAge") {
            // Expects two numbers joined by a dash: "25-32" is stored as 25 and 32. value() gives
            // an empty text for a missing part, so "25" fails on the upper age and does not read
            // past the list. The lower age must be at least 18 and not above the upper one.
            const QStringList ages = q(value).split(QLatin1Char('-'));
            bool minOk = false, maxOk = false;
            const int min = ages.value(0).toInt(&minOk), max = ages.value(1).toInt(&maxOk);
            if (ages.size() != 2 || !minOk || !maxOk || min < 18 || max < min) return statusReply(false, "请选择一项");
            s.mate["AgeMin"] = min;
            s.mate["AgeMax"] = max;
        } else {
            return statusReply(false, "参数错误");
        }
        return statusReply(true, "保存成功");
    });
    world.onMember("POST", "/v5/Personal/UpdateRemarks", [area](const Request& r, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        // The same text UpdateMemberRemark writes, though the parameter is called "Remarks" here
        // and "Remark" there. An empty text is accepted and clears the introduction.
        area->of(m).remark = r.param("Remarks");
        return statusReply(true, "保存成功");
    });
}

void installOptions(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("POST", "/v5/Filter/GetInterestInfo", [area](const Request& r, const SampleAccountRecord& m) {
        const std::string set = r.param("SetCode");
        // Checked first because set later serves as a key into interests, where an unknown name
        // would add an entry.
        if (set != "Interest" && set != "LikeSports") return statusReply(false, "参数错误");
        // Sports are asked for under "memberId", hobbies under "MemberID".
        const std::string id = set == "LikeSports" ? r.param("memberId") : r.param("MemberID");
        if (id != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        QJsonArray options;
        auto add = [&options](const Option& o) {
            QJsonObject e;
            e["SetDtlName"] = QString::fromUtf8(o.name);
            e["SetDtlKind"] = QString::fromUtf8(o.kind);
            e["SetDtlNo"] = QString::fromUtf8(o.kind);
            e["Remark"] = QString::fromUtf8(o.icon);
            e["Ios_Icon"] = QString::fromUtf8(o.icon);
            e["ParentID"] = QString();
            options.append(e);
        };
        if (set == "Interest")
            for (const Option& o : kInterests) add(o);
        else
            for (const Option& o : kSports) add(o);
        // Locked late, since the options come from constants and only the member's choice needs
        // the mutex.
        std::lock_guard<std::mutex> lock(area->mutex);
        QStringList chosen;
        for (const std::string& c : area->of(m).interests[set]) chosen << q(c);
        QJsonObject o;
        o["InterestSetDtl"] = options;
        // The chosen codes as one text in the order they were stored, for example "101,103,108",
        // and empty when nothing is chosen.
        o["MemberInterest"] = chosen.join(QLatin1Char(','));
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Filter/SubmitAttrRecords", [area](const Request& r, const SampleAccountRecord& m) {
        const std::string type = r.param("AttrType");
        if (r.param("MemberID") != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        if ((type != "Interest" && type != "LikeSports") || r.param("FormType") != "PersonalInfo")
            return statusReply(false, "参数错误");
        std::vector<std::string> codes;
        const QString array = q(r.param("array"));
        // Entries are separated by commas, and what follows a "|" in an entry is cut off:
        // "101|旅游,103|音乐" gives "101" and "103". Empty entries are skipped, so an empty parameter
        // gives no codes.
        for (const QString& entry : array.split(QLatin1Char(','), Qt::SkipEmptyParts))
            codes.push_back(entry.section(QLatin1Char('|'), 0, 0).toStdString());
        std::lock_guard<std::mutex> lock(area->mutex);
        // Replaces the former choice as a whole, so sending no codes clears it. The codes are not
        // compared with the option tables here; the profile leaves out those it does not find
        // there.
        area->of(m).interests[type] = codes;
        return statusReply(true, "更新成功");
    });
}

void installTexts(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("POST", "/v5/Personal/getMemberRemark", [area](const Request&, const SampleAccountRecord& m) {
        std::lock_guard<std::mutex> lock(area->mutex);
        QJsonObject o;
        o["Remark"] = q(area->of(m).remark);
        return Reply::json(json(o));
    });
    // The service answers this save with a bare boolean.
    world.onMember("POST", "/v5/Personal/UpdateMemberRemark", [area](const Request& r, const SampleAccountRecord& m) {
        // Even the refusal is a bare boolean, so that the reply keeps one shape.
        if (r.param("MemberID") != std::to_string(m.memberId)) return Reply::json("false");
        std::lock_guard<std::mutex> lock(area->mutex);
        area->of(m).remark = r.param("Remark");
        return Reply::json("true");
    });
    world.onMember("POST", "/v5/Message/SaveSuggestInfo", [area](const Request& r, const SampleAccountRecord&) {
        const std::string text = r.param("suggestInfo");
        if (text.empty()) return statusReply(false, "请填写用户意见");
        std::lock_guard<std::mutex> lock(area->mutex);
        // One list for the members together, in the order of arrival and without the sender.
        // mineSuggestions() reads it back.
        area->suggestions.push_back(text);
        return statusReply(true, "提交成功");
    });
}

void installPrivacy(SampleWorld& world, const std::shared_ptr<MineArea>& area)
{
    world.onMember("GET", "/v5/Personal/GetPrivacySettingJson", [area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("memberId") != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        std::lock_guard<std::mutex> lock(area->mutex);
        const MemberState& s = area->of(m);
        QJsonObject o;
        o["PhotoCount"] = s.summary.photoCount;
        // Held as text in the state but sent as a number.
        o["PrivateLevel"] = QString::fromStdString(s.privacy).toInt();
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Personal/SavePrivacySetting", [area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("memberId") != std::to_string(m.memberId)) return statusReply(false, "会员信息不符");
        const std::string level = r.param("privacyVal");
        std::lock_guard<std::mutex> lock(area->mutex);
        MemberState& s = area->of(m);
        // Tested before the level is stored, against the photoCount of the summary. A count that
        // drops later does not take back a level chosen earlier.
        if (!levelAllowed(level, s.summary.photoCount)) return statusReply(false, "认证照片数量不足，无法选择该级别");
        s.privacy = level;
        return statusReply(true, "隐私设定更新成功");
    });
}

// Runs f on the member's state with the mutex held, so f must not call anything here that locks
// again. The result is returned by value and can be used after unlocking. An id without an account
// is seeded from a record that holds just the id, and since seeding happens once, an account made
// later under that id would not be read into it.
template <class F>
auto withState(SampleWorld& world, long long memberId, F f)
{
    auto area = world.area<MineArea>();
    const auto member = world.accounts().byId(memberId);
    SampleAccountRecord record;
    if (member) record = *member;
    else record.memberId = memberId;
    std::lock_guard<std::mutex> lock(area->mutex);
    return f(area->of(record));
}

} // namespace

// The area's state in the world file.
QJsonObject saveMine(const MineArea& area)
{
    using namespace state;
    QJsonObject members;
    // Call with the mutex held. base and mate go in as they are, because they are JSON already.
    for (const auto& [id, s] : area.members) {
        QJsonObject interests;
        for (const auto& [type, codes] : s.interests) interests[q(type)] = putTexts(codes);
        const MineSummary& m = s.summary;
        members[key(id)] = QJsonObject{{"base", s.base},
                                       {"mate", s.mate},
                                       {"interests", interests},
                                       {"remark", put(s.remark)},
                                       {"privacy", put(s.privacy)},
                                       {"summary", QJsonObject{{"photoCount", m.photoCount},
                                                               {"matchmakerCount", static_cast<qint64>(m.matchmakerCount)},
                                                               {"latestActivities", put(m.latestActivities)},
                                                               {"ids", QJsonArray{static_cast<qint64>(m.ids.restaurant),
                                                                                  static_cast<qint64>(m.ids.datingTips),
                                                                                  static_cast<qint64>(m.ids.successStory),
                                                                                  static_cast<qint64>(m.ids.mediaCoverage)}}}}};
    }
    return QJsonObject{{"members", members}, {"suggestions", state::putTexts(area.suggestions)}};
}

void loadMine(MineArea& area, const QJsonObject& saved)
{
    using namespace state;
    // Replaces the whole state; call with the mutex held. Loaded members do not pass through
    // MineArea::of(), so keys missing from a saved record are not preset, while a member missing
    // altogether is seeded on next use.
    area.members.clear();
    const QJsonObject members = saved.value("members").toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MemberState s;
        s.base = o.value("base").toObject();
        s.mate = o.value("mate").toObject();
        const QJsonObject interests = o.value("interests").toObject();
        for (auto i = interests.begin(); i != interests.end(); ++i) s.interests[i.key().toStdString()] = texts(i.value());
        s.remark = text(o.value("remark"));
        s.privacy = text(o.value("privacy"));
        const QJsonObject m = o.value("summary").toObject();
        s.summary.photoCount = static_cast<int>(integer(m.value("photoCount")));
        s.summary.matchmakerCount = integer(m.value("matchmakerCount"));
        s.summary.latestActivities = text(m.value("latestActivities"));
        const QJsonArray ids = m.value("ids").toArray();
        // Read by position, in the order saveMine() writes them: restaurant, dating tips, success
        // story, media coverage. A short or absent array leaves QJsonArray::at() to give undefined
        // values.
        s.summary.ids = {integer(ids.at(0)), integer(ids.at(1)), integer(ids.at(2)), integer(ids.at(3))};
        // A key that yields no id is dropped with its state, so no entry for member 0 comes from a
        // saved file.
        if (const long long id = idOf(it.key())) area.members[id] = std::move(s);
    }
    area.suggestions = texts(saved.value("suggestions"));
}

void installMineSamples(SampleWorld& world)
{
    // The save and load functions and the handlers share this one area. world is held by reference
    // in some handlers, so it must outlive them.
    auto area = world.area<MineArea>();
    world.persist(
        "mine",
        [area] {
            std::lock_guard<std::mutex> lock(area->mutex);
            return saveMine(*area);
        },
        [area](const QJsonObject& saved) {
            std::lock_guard<std::mutex> lock(area->mutex);
            loadMine(*area, saved);
            return true;
        });
    installSummary(world, area);
    installRecords(world, area);
    installSignUpSteps(world, area);
    installOptions(world, area);
    installTexts(world, area);
    installPrivacy(world, area);
}

MineSummary mineSummary(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) { return s.summary; });
}

// Replaces the summary as a whole. To change one value, fetch it with mineSummary(), alter the
// copy and set it; the two calls lock separately, so a change made in between would be lost.
void setMineSummary(SampleWorld& world, long long memberId, const MineSummary& summary)
{
    withState(world, memberId, [&](MemberState& s) {
        s.summary = summary;
        return 0;
    });
}

// Hands out the stored record with its codes; mineProfileJson() is the one that gives names.
std::string mineBaseInfoJson(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) { return json(s.base); });
}

std::string mineProfileJson(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) {
        // The base record as others read it: each code as its name.
        QJsonObject o = s.base;
        // Fetched once and used for the fields as well as for the mate line. The work is done on a
        // copy of base, so the stored codes stay as they are.
        const QJsonObject lists = codeLists();
        const std::pair<const char*, const char*> named[] = {{"Height", "personalHeightList"},
                                                             {"Income", "IncomeList"},
                                                             {"Education", "EducationList"},
                                                             {"Professional", "ProfessionalList"},
                                                             {"Religion", "ReligionList"},
                                                             {"Mstatus", "MstatusList"},
                                                             {"HasHouse", "HasHouseList"},
                                                             {"HasCar", "HasCarList"},
                                                             {"RelationshipSearch", "RelationshipSearchList"},
                                                             {"BodySize", "BodySizeList"},
                                                             {"Smoking", "SmokingList"},
                                                             {"Drink", "DrinkList"},
                                                             {"HasChild", "HasChildList"},
                                                             {"ChildIntention", "ChildIntentionList"}};
        for (const auto& [key, list] : named) {
            // Through text, so a code matches whether it was saved as a number or a string. The
            // preset "0" is in none of the lists, which leaves name empty and blanks the field for
            // the reader.
            const QString code = o.value(QLatin1String(key)).toVariant().toString();
            QString name;
            for (const QJsonValue& e : lists.value(QLatin1String(list)).toArray())
                if (e.toObject().value("SetDtlKind").toString() == code) name = e.toObject().value("SetDtlName").toString();
            // A height between the list's steps is still a height; a profession given
            // in words (the sample members') is shown as it is.
            bool number = false;
            // A height of 175 is in no list entry and becomes "175cm", whereas "0" stays blank
            // because the value must be above 0. A profession in words fails the conversion and is
            // shown unchanged; an unknown numeric code is not.
            const int value = code.toInt(&number);
            if (name.isEmpty() && number && value > 0 && QLatin1String(key) == QLatin1String("Height"))
                name = code + QStringLiteral("cm");
            else if (name.isEmpty() && !number && QLatin1String(key) == QLatin1String("Professional")) name = code;
            o[QLatin1String(key)] = name;
        }
        o["MateInfo"] = mateInfo(s.mate, lists);
        // Turns codes into "name|icon" pairs joined by commas, such as
        // "旅游|icon-travel,音乐|icon-music", in the order the member chose them. A code missing from
        // the table adds nothing.
        const auto entries = [&](const std::string& type, const auto& options) {
            QStringList out;
            for (const std::string& kind : s.interests[type])
                for (const Option& opt : options)
                    if (kind == opt.kind) out << QString::fromUtf8(opt.name) + '|' + QString::fromUtf8(opt.icon);
            return out.join(',');
        };
        o["Interest"] = entries("Interest", kInterests);
        o["LikeSports"] = entries("LikeSports", kSports);
        o["Remarks"] = q(s.remark);
        return json(o);
    });
}

std::string mineMateJson(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) { return json(s.mate); });
}

std::vector<std::string> mineInterests(SampleWorld& world, long long memberId, const std::string& attrType)
{
    // Looking up a type that has no list yet adds an empty one, which does not change the
    // completeness figure. The caller gets a copy.
    return withState(world, memberId, [&](MemberState& s) { return s.interests[attrType]; });
}

std::string mineRemark(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) { return s.remark; });
}

std::string minePrivacyLevel(SampleWorld& world, long long memberId)
{
    return withState(world, memberId, [](MemberState& s) { return s.privacy; });
}

std::vector<std::string> mineSuggestions(SampleWorld& world)
{
    // Locks directly and not through withState(), because the suggestions belong to no member and
    // asking must not seed one.
    auto area = world.area<MineArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    return area->suggestions;
}

} // namespace rwa::dbl
