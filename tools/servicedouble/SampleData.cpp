#include "servicedouble/SampleData.h"

#include "servicedouble/SampleAreas.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SampleNewcomers.h"
#include "servicedouble/SamplePainter.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace rwa::dbl {

namespace {

struct Profile {
    const char* name;
    const char* initial;
    bool woman;
    int age;
    const char* province;
    const char* city;
    const char* height;
    const char* education;
    const char* profession;
    const char* remarks;
};

// The first twelve alternate, a woman first; six more women follow, so that a man has as
// many women to meet as the lists of his invitations hold.
const Profile kProfiles[] = {
    {"林晓雯", "L", true, 26, "上海", "上海", "165cm", "本科", "平面设计师", "喜欢安静的午后，一杯咖啡一本书。"},
    {"陈浩然", "C", false, 29, "北京", "北京", "178cm", "硕士", "软件工程师", "周末常去爬山，希望找到一起看风景的人。"},
    {"王思琪", "W", true, 27, "广东", "广州", "162cm", "本科", "中学教师", "爱笑，爱做饭，也爱旅行。"},
    {"张子轩", "Z", false, 31, "浙江", "杭州", "180cm", "本科", "产品经理", "工作认真，生活随和，养了一只猫。"},
    {"刘雨桐", "L", true, 25, "四川", "成都", "160cm", "大专", "护士", "喜欢火锅和小动物，性格开朗。"},
    {"杨俊杰", "Y", false, 30, "江苏", "南京", "175cm", "博士", "大学讲师", "闲暇时弹吉他，偶尔写点东西。"},
    {"赵梦洁", "Z", true, 28, "湖北", "武汉", "168cm", "硕士", "注册会计师", "做事踏实，期待一段认真的感情。"},
    {"黄志强", "H", false, 33, "广东", "深圳", "176cm", "本科", "律师", "热爱运动，每周打两次篮球。"},
    {"周佳怡", "Z", true, 24, "福建", "厦门", "163cm", "本科", "摄影师", "用镜头记录生活里的小美好。"},
    {"吴泽宇", "W", false, 32, "山东", "青岛", "182cm", "硕士", "医生", "工作忙碌但懂得生活，喜欢海边散步。"},
    {"徐静怡", "X", true, 29, "陕西", "西安", "166cm", "本科", "公务员", "喜欢历史和美食，周末常逛博物馆。"},
    {"孙宏伟", "S", false, 34, "重庆", "重庆", "174cm", "大专", "餐厅老板", "会做一手好菜，想找个一起吃饭的人。"},
    {"何欣然", "H", true, 27, "江苏", "苏州", "164cm", "硕士", "翻译", "会说三种语言，梦想是走遍欧洲的小城。"},
    {"郭雅婷", "G", true, 30, "天津", "天津", "167cm", "本科", "银行职员", "生活规律，喜欢晨跑和插花。"},
    {"马晓琳", "M", true, 26, "云南", "昆明", "161cm", "本科", "幼儿园老师", "和孩子们在一起很开心，也想有个温暖的家。"},
    {"罗诗涵", "L", true, 31, "湖南", "长沙", "165cm", "博士", "药剂师", "安静时看书，热闹时唱歌。"},
    {"梁慧敏", "L", true, 28, "辽宁", "大连", "170cm", "本科", "瑜伽教练", "每天练瑜伽，相信好身体带来好心情。"},
    {"宋婉清", "S", true, 25, "安徽", "合肥", "158cm", "大专", "插画师", "画画是我的日常，也喜欢收集明信片。"},
};

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string toJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// A member request: answered with `reply` only for a signed-in member (see "sessions" below).
void installMemberRequest(SampleWorld& world, const std::string& method, const std::string& path, Reply reply);


QJsonObject memberObject(SampleWorld& world, const SampleMember& m, const QString& dayInfo, int place, int total)
{
    const int n = m.number;
    QStringList photos;
    for (const auto& p : m.photoPaths) photos << q(p);
    // The member's profile as every path shows it: its one record.
    const QJsonObject profile = QJsonDocument::fromJson(QByteArray::fromStdString(mineProfileJson(world, m.memberId))).object();

    QJsonObject o;
    o["MatchID"] = QString::number(880000 + n);
    o["ToIDNo"] = static_cast<qint64>(m.memberId);
    o["MemberID"] = static_cast<qint64>(m.memberId);
    o["FromIDNo"] = 10000;
    o["displayName"] = q(m.displayName);
    o["birthday"] = sampleAgeOn(profile.value("birthday").toString());
    o["Sex"] = m.woman;
    for (const char* key :
         {"Height",        "BodySize",           "Education",  "Professional", "Income",         "ResidenceProvince",
          "ResidenceCity", "OriginProvince",     "OriginCity", "JobProvince",  "JobCity",        "Religion",
          "Mstatus",       "HasHouse",           "HasCar",     "HasChild",     "ChildIntention", "Smoking",
          "Drink",         "RelationshipSearch", "Remarks",    "MateInfo"})
        o[QLatin1String(key)] = profile.value(QLatin1String(key));
    o["MemberInterest"] = profile.value("Interest");
    o["MemberLikeSports"] = profile.value("LikeSports");
    o["MemberPhotoPaths"] = photos.join(',');
    o["mainPhoto"] = photos.value(0);
    o["DayInfo"] = dayInfo;
    // The proposals title counts AllDatingCount + 1 - MatchCount: the first member is 1 of all.
    o["MatchCount"] = total - place;
    o["AllDatingCount"] = total;
    o["HasProfileSayGood"] = 0;
    o["MatchmakerCount"] = 3;
    o["ifAdviser"] = n % 4 == 0 ? "1" : "0";
    o["validateStatus"] = n % 3 != 0;
    o["VIPFlag"] = n % 5 == 0 ? "1" : "0";
    o["RecommendInfo"] = "同城,年龄相当,学历相当";
    o["CreateDate"] = QDate::currentDate().toString(Qt::ISODate);
    o["Status"] = 1;
    o["VideoPath"] = "";
    o["VideoStatus"] = 0;
    return o;
}

QJsonArray memberArray(SampleWorld& world, std::optional<bool> women)
{
    const QDate today = QDate::currentDate();
    const QString dayInfo = QString::asprintf("%d月%d日", today.month(), today.day());
    std::vector<const SampleMember*> shown;
    for (const auto& m : sampleMembers())
        if (!women || m.woman == *women) shown.push_back(&m);
    QJsonArray list;
    for (size_t k = 0; k < shown.size(); ++k)
        list.append(memberObject(world, *shown[k], dayInfo, static_cast<int>(k), static_cast<int>(shown.size())));
    return list;
}

// ---- pictures ------------------------------------------------------------------------
// Drawing and encoding the pictures takes far longer than the rest of the sample data,
// so nothing is drawn when the data is installed: each picture is drawn on its first
// request (on the painter thread, SamplePainter.h, while the server thread that answers
// it waits), once per process, and every double of the process serves the same bytes
// from then on.

struct Picture {
    std::once_flag once;
    std::string bytes;
};

std::atomic<size_t>& picturesDrawn()
{
    static std::atomic<size_t> count{0};
    return count;
}

// The picture known by `name` (its path under the image root), drawn on first use.
std::string picture(const std::string& name, const std::function<std::string()>& draw)
{
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<Picture>> pictures;
    std::shared_ptr<Picture> p;
    {
        std::lock_guard lock(mu);
        auto& slot = pictures[name];
        if (!slot) slot = std::make_shared<Picture>();
        p = slot;
    }
    std::call_once(p->once, [&] {
        p->bytes = drawOnPainterThread(draw);
        ++picturesDrawn();
    });
    return p->bytes;
}

void servePicture(ServiceDouble& service, const std::string& prefix, const std::string& name, std::function<std::string()> draw)
{
    service.onHandler("GET", prefix + name,
                      [name, draw = std::move(draw)](const Request&) { return Reply::text(picture(name, draw), "image/png"); });
}

void installPhotos(ServiceDouble& service, const std::string& prefix)
{
    for (const auto& m : sampleMembers())
        for (size_t k = 0; k < m.photoPaths.size(); ++k)
            servePicture(service, prefix, m.photoPaths[k], [&m, k] { return drawSamplePhoto(m, static_cast<int>(k) + 1); });
}

// ---- start-up and sign-in -------------------------------------------------------------

struct SocialSample {
    const char* openId;
    long long memberId;
    const char* displayName;
};
const SocialSample kKnownSocial[] = {
    {"oLocalWx0001", 10001, "微信会员小林"},
    {"LOCALQQ0001", 10002, "QQ会员阿杰"},
    {"5000000001", 10003, "微博会员小周"},
};

SampleMember ownMember(const SampleAccount& a)
{
    SampleMember m;
    m.number = 13;
    m.memberId = a.memberId;
    m.displayName = a.displayName;
    m.initial = "我";
    return m;
}

// The reply of every sign-in that succeeds: "Status" 2 and the session fields.
QJsonObject signInReply(long long memberId, const std::string& displayName, const std::string& mainPhoto,
                        const std::string& token)
{
    QJsonObject o;
    o["Status"] = 2;
    o["Message"] = "登录成功";
    o["MemberID"] = static_cast<qint64>(memberId);
    o["rwaToken"] = q(token);
    o["displayName"] = q(displayName);
    o["mainPhoto"] = q(mainPhoto);
    o["validateSatus"] = 1;
    o["MatchmakerCount"] = 3;
    o["progress"] = 100;
    o["AppVersionCode"] = 5;
    o["PhotoNo"] = 3;
    o["UpdateRemark"] = "1. 约会推荐更准确\n2. 修复了一些问题";
    o["ForceUpdateFlag"] = false;
    o["AppDownloadURL"] = "https://www.example.com/app";
    return o;
}

std::string drawAdvertisement()
{
    const int w = 750, h = 1334;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor("#f7aaa5"));
    gradient.setColorAt(1, QColor("#8e5bb5"));
    painter.fillRect(image.rect(), gradient);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        QFont big = painter.font();
        big.setPixelSize(96);
        big.setBold(true);
        painter.setFont(big);
        painter.drawText(QRect(0, 420, w, 140), Qt::AlignCenter, "珂维约会");
        QFont small = painter.font();
        small.setPixelSize(44);
        small.setBold(false);
        painter.setFont(small);
        painter.drawText(QRect(0, 600, w, 80), Qt::AlignCenter, "本周末 · 城市单身派对");
        painter.drawText(QRect(0, 690, w, 80), Qt::AlignCenter, "报名从速");
    }
    painter.end();
    return encodePng(image);
}

// GET "/v5/AppSetting/AppFlashAd": the launch advertisement, and its picture.
void installLaunchAdvertisement(ServiceDouble& service, const std::string& prefix)
{
    servePicture(service, prefix, sampleAdvertisementPath(), drawAdvertisement);
    QJsonObject o;
    o["Status"] = true;
    o["Message"] = "";
    o["AdImg"] = q(sampleAdvertisementPath());
    service.on("GET", "/v5/AppSetting/AppFlashAd", Reply::json(toJson(o)));
}

// A sign-in reply that does not sign in ("Status" 1) with its message.
Reply refusal(const char* message)
{
    QJsonObject o;
    o["Status"] = 1;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(toJson(o));
}

// ---- sessions --------------------------------------------------------------------------
// As the service does, the double knows a signed-in member by the token its sign-in
// handed out: the stored-session check needs the member's token in the header
// "appToken", and the member's own requests need "appID" and "appToken" of a member
// it signed in. A request without them (or with another token) is refused with the
// reply header "SecurityStatus" false.

void installMemberRequest(SampleWorld& world, const std::string& method, const std::string& path, Reply reply)
{
    world.onMember(method, path, [reply = std::move(reply)](const Request&, const SampleAccountRecord&) { return reply; });
}

// The members who can sign in from the start: the sample account and the known social accounts.
void seedAccounts(SampleAccounts& accounts)
{
    const SampleAccount& a = sampleAccount();
    SampleAccountRecord own;
    own.memberId = a.memberId;
    own.phone = a.phone;
    own.password = a.password;
    own.displayName = a.displayName;
    own.token = a.token;
    own.mainPhoto = a.mainPhoto;
    // Verified: the service shows the name and the number it approved (the number masked).
    own.fields = {{"realName", "林晓"}, {"idCard", "110101********1234"}};
    accounts.create(own);
    for (const SocialSample& s : kKnownSocial) {
        SampleAccountRecord social;
        social.memberId = s.memberId;
        social.displayName = s.displayName;
        social.socialOpenId = s.openId;
        accounts.create(social);
    }
}


// POST "/v5/Member/CheckLogin": a stored session of a known member with its token is still good.
void installCheckLogin(SampleWorld& world)
{
    world.service().onHandler("POST", "/v5/Member/CheckLogin", [&world](const Request& r) {
        const std::string id = r.param("MemberID");
        if (!world.accounts().tokenMatches(id, r.header("appToken"))) return refusal("登录已失效，请重新登录");
        return Reply::json(toJson(memberSignInReply(*world.accounts().byId(std::stoll(id)))));
    });
}

// POST "/v5/Member/Login": a member's phone number and password.
void installPhoneLogin(SampleWorld& world)
{
    world.service().onHandler("POST", "/v5/Member/Login", [&world](const Request& r) {
        const std::optional<SampleAccountRecord> a = world.accounts().byPhone(r.param("username"));
        if (a && world.accounts().passwordMatches(*a, r.param("password"))) return Reply::json(toJson(memberSignInReply(*a)));
        return refusal("手机号或密码错误");
    });
}

// POST "/v5/Member/SocialLogin": known social accounts sign in, others are new.
void installSocialLogin(SampleWorld& world)
{
    world.service().onHandler("POST", "/v5/Member/SocialLogin", [&world](const Request& r) {
        if (const auto a = world.accounts().bySocialOpenId(r.param("OpenID"))) return Reply::json(toJson(memberSignInReply(*a)));
        return refusal("首次登录，请完善资料");
    });
}

// GET "/v5/Member/GetMemberDigitalAngleJson": the badge counts.
void installBadgeCounts(SampleWorld& world)
{
    QJsonObject c;
    c["profileSayGoodCount"] = "2";
    c["PhotoComment"] = "1";
    c["profileReadCount"] = "3";
    c["SystemMessageCount"] = "1";
    c["MessageCount"] = "2";
    c["DatingMatchCount"] = "1";
    c["DatingNoPayCount"] = "0";
    c["ConfirmDatingCount"] = "1";
    c["ReachUntreatedCount"] = "1";
    c["ReachTreatedCount"] = "0";
    c["UploadPhotoCount"] = "1";
    c["MatchmakerCount"] = "3";
    c["mobile"] = q(sampleAccount().phone);
    c["PhoneVerifyStatus"] = "1";
    c["validateStatus"] = "1";
    c["ActivityCount"] = "2";
    const std::string body = QJsonDocument(QJsonArray{c}).toJson(QJsonDocument::Compact).toStdString();
    installMemberRequest(world, "GET", "/v5/Member/GetMemberDigitalAngleJson", Reply::json(body));
}

// POST "/v5/Member/RegisterDevice": the device registration for pushes.
void installDeviceRegistration(SampleWorld& world)
{
    installMemberRequest(world, "POST", "/v5/Member/RegisterDevice", Reply::json(R"({"Status":true,"Message":""})"));
}

} // namespace

int sampleAgeOn(const QString& birthday)
{
    const QDate born = QDate::fromString(birthday, Qt::ISODate);
    if (!born.isValid()) return 0;
    const QDate today = QDate::currentDate();
    int age = today.year() - born.year();
    if (today < born.addYears(age)) --age;
    return std::max(age, 0);
}

const std::vector<SampleMember>& sampleMembers()
{
    // Never destroyed, like the double's other fixed tables: a server thread may still be
    // answering while the program's statics are torn down at its end.
    static const std::vector<SampleMember>& members = *new std::vector<SampleMember>([] {
        std::vector<SampleMember> out;
        int n = 0;
        for (const Profile& p : kProfiles) {
            ++n;
            SampleMember m;
            m.number = n;
            m.memberId = 20000 + n;
            m.displayName = p.name;
            m.initial = p.initial;
            m.woman = p.woman;
            m.age = p.age;
            m.province = p.province;
            m.city = p.city;
            m.height = p.height;
            m.education = p.education;
            m.profession = p.profession;
            const int photos = 1 + n % 3;
            for (int k = 1; k <= photos; ++k)
                m.photoPaths.push_back("/photos/m" + std::to_string(n) + "_" + std::to_string(k) + ".png");
            out.push_back(std::move(m));
        }
        return out;
    }());
    return members;
}

std::string samplePhotoPrefix(const std::string& imageRoot)
{
    if (imageRoot.empty()) return "/img";
    QString path = QUrl(q(imageRoot)).path();
    while (path.endsWith('/')) path.chop(1);
    return path.toStdString();
}

std::string encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string drawSamplePhoto(const SampleMember& member, int k)
{
    const int w = 240, h = 320;
    QImage image(w, h, QImage::Format_RGB32);
    const int hue = (member.number * 53 + k * 17) % 360;
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor::fromHsv(hue, 90, 245));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 150));
    painter.fillRect(image.rect(), gradient);
    // Text needs the font database of a GUI application; without one the photo is the gradient alone.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        QFont big = painter.font();
        big.setPixelSize(140);
        big.setBold(true);
        painter.setFont(big);
        painter.drawText(image.rect(), Qt::AlignCenter, q(member.initial));
        QFont small = painter.font();
        small.setPixelSize(18);
        small.setBold(false);
        painter.setFont(small);
        painter.drawText(image.rect().adjusted(0, 0, -10, -8), Qt::AlignRight | Qt::AlignBottom,
                         QString("%1 · %2").arg(member.number).arg(k));
    }
    painter.end();
    return encodePng(image);
}

std::string sampleToken(long long memberId)
{
    return "sample-token-" + std::to_string(memberId);
}

size_t samplePicturesDrawn()
{
    return picturesDrawn().load();
}

const SampleAccount& sampleAccount()
{
    static const SampleAccount account{"13800000000", "123456", 10000, "测试会员", sampleToken(10000), "/photos/me_1.png"};
    return account;
}

const std::vector<std::string>& sampleKnownSocialOpenIds()
{
    static const std::vector<std::string>& ids = *new std::vector<std::string>([] {
        std::vector<std::string> out;
        for (const SocialSample& s : kKnownSocial) out.emplace_back(s.openId);
        return out;
    }());
    return ids;
}

std::string sampleAdvertisementPath()
{
    return "/ads/launch_1.png";
}

std::string sampleMemberArrayJson(SampleWorld& world, std::optional<bool> women)
{
    return QJsonDocument(memberArray(world, women)).toJson(QJsonDocument::Compact).toStdString();
}

const SampleMember* sampleMemberById(long long memberId)
{
    for (const SampleMember& m : sampleMembers())
        if (m.memberId == memberId) return &m;
    return nullptr;
}

std::string sampleMemberRemarks(long long memberId)
{
    const SampleMember* m = sampleMemberById(memberId);
    return m ? kProfiles[m->number - 1].remarks : std::string();
}

void installSampleData(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    const std::string& prefix = world.photoPrefix();
    seedAccounts(world.accounts());
    installLaunchAdvertisement(service, prefix);
    servePicture(service, prefix, sampleAccount().mainPhoto, [] { return drawSamplePhoto(ownMember(sampleAccount()), 1); });
    installCheckLogin(world);
    installPhoneLogin(world);
    installSocialLogin(world);
    installBadgeCounts(world);
    installDeviceRegistration(world);
    installPhotos(service, prefix);
    // The areas of the service, one file each (SampleAreas.h).
    installSampleAreas(world);
    // Members who register from now on start with no history of their own.
    installNewcomerHistory(world);
}

QJsonObject memberSignInReply(const SampleAccountRecord& a)
{
    QJsonObject o = signInReply(a.memberId, a.displayName, a.mainPhoto, a.token);
    // A member whose album the service keeps has its photo count there.
    if (const auto it = a.fields.find("PhotoNo"); it != a.fields.end()) o["PhotoNo"] = std::atoi(it->second.c_str());
    o["MatchmakerCount"] = SampleAccounts::agentInvitationsLeft(a);
    return o;
}

} // namespace rwa::dbl
