/*
 * Answers the member requests about confirmed dates and the restaurants they take place in. No
 * date is stored: each one is computed from its list type and its index in that list, so a list
 * page, a detail and the exported sample numbers agree as long as they go through the same
 * function. The install function registers the restaurant pictures first and then the request
 * handlers, which look up a restaurant or compute dates and turn them into JSON or a small HTML
 * page. The shared data are the constant restaurant table and the sample members, whom dates refer
 * to by pointer.
 */
#include "servicedouble/SampleConfirmed.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SamplePictures.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <mutex>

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
std::string json(const QJsonArray& a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

const char* const kTimes = "×";

// A row of the fixed restaurant table. `rooms` and `menu` are numbers of pictures, not of rooms or
// dishes: picture paths are numbered from 1 up to them, and 0 means that the restaurant has none
// of that kind.
struct Restaurant {
    int id;
    const char* region;
    const char* name;
    const char* desc;
    const char* phone;
    const char* tags;
    const char* avg;
    const char* hours;
    const char* address;
    int rooms;
    int menu;
};

// Order matters here: a date picks its row by index, k modulo the table size, and the exported
// sample numbers rely on the fifth row being the one without pictures. Ids start at 1 because "0"
// is sent as the id of a date with no restaurant.
const Restaurant kRestaurants[] = {
    {1, "徐汇区", "玫瑰花园西餐厅", "安静的花园西餐，适合第一次见面", "021-6400-1001", "牛排、提拉米苏", "220", "11:00-22:00",
     "上海市徐汇区衡山路 88 号", 3, 2},
    {2, "徐汇区", "望江阁", "临江景观餐厅，灯光柔和", "021-6400-1002", "清蒸鲥鱼、蟹粉豆腐", "260", "10:30-22:30",
     "上海市徐汇区龙腾大道 2350 号", 2, 2},
    {3, "徐汇区", "小满茶室", "茶点与轻食，午后约会的好去处", "021-6400-1003", "桂花糕、龙井虾仁", "120", "09:00-21:00",
     "上海市徐汇区武康路 120 号", 1, 1},
    {4, "静安区", "云端咖啡", "高层落地窗，俯瞰城市夜景", "021-6200-2001", "手冲咖啡、舒芙蕾", "150", "08:00-23:00",
     "上海市静安区南京西路 1266 号 58 层", 2, 1},
    {5, "静安区", "老弄堂本帮菜", "地道本帮菜，热闹又有烟火气", "021-6200-2002", "红烧肉、腌笃鲜", "180", "11:00-21:30",
     "上海市静安区愚园路 395 弄", 0, 0},
};
// Must stay absent from the table above. It is appended to the region list without a duplicate
// check, so a restaurant placed there would make the region appear twice.
const char* const kEmptyRegion = "浦东新区";

// Gives null for an unknown id, which includes the 0 that atoi makes of text that is not a number.
// Both request handlers that call it deal with null.
const Restaurant* restaurantById(int id)
{
    for (const Restaurant& r : kRestaurants)
        if (r.id == id) return &r;
    return nullptr;
}

// Builds the path that is both registered with the service and sent in the JSON, so the two cannot
// drift apart. Restaurant 1, "room", picture 2 at thumbnail size gives
// "/rest/r1_room_2_100×100.png".
std::string picturePath(int restaurant, const char* kind, int k, const char* size)
{
    return "/rest/r" + std::to_string(restaurant) + "_" + kind + "_" + std::to_string(k) + "_" + size + ".png";
}
std::string thumbPath(int restaurant, const char* kind, int k)
{
    return picturePath(restaurant, kind, k, (std::string("100") + kTimes + "100").c_str());
}
// Differs from the thumbnail path in the size part alone. No answer built here lists this path, so
// a client reaches the large picture by exchanging the size in the thumbnail's path.
std::string largePath(int restaurant, const char* kind, int k)
{
    return picturePath(restaurant, kind, k, (std::string("414") + kTimes + "310").c_str());
}
std::string mainPath(int restaurant)
{
    return "/rest/r" + std::to_string(restaurant) + "_main.png";
}
std::string logoPath(int restaurant)
{
    return "/rest/r" + std::to_string(restaurant) + "_logo.png";
}

// A picture drawn on its first request and kept for the process.
std::string drawPicture(int w, int h, int hue, const QString& text)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    // The hue is wrapped because fromHsv accepts 0 to 359 and callers pass more: the logo of
    // restaurant 5 comes in as 5 * 47 + 180 = 415 and is drawn with 55.
    gradient.setColorAt(0, QColor::fromHsv(hue % 360, 70, 250));
    gradient.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 170, 170));
    painter.fillRect(image.rect(), gradient);
    // Drawing text needs the font system, which exists only under a QGuiApplication. Under a plain
    // QCoreApplication the picture is the gradient without its label.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        QFont f = painter.font();
        // Scales the label with the picture but keeps it at 12 pixels or more: a height of 240
        // gives 40, the 80 pixel logo gives 13.
        f.setPixelSize(std::max(12, h / 6));
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(image.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    // Ends painting before the image is encoded, so that the painter no longer holds it.
    painter.end();
    return encodePng(image);
}

void servePicture(ServiceDouble& service, const std::string& prefix, const std::string& path, int w, int h, int hue,
                  const QString& text)
{
    // The closure captures by value because it may run long after this call, when the caller's
    // label string is gone.
    serveDrawnOnce(service, prefix + path, [w, h, hue, text] { return drawPicture(w, h, hue, text); });
}

// ---- confirmed dates ------------------------------------------------------------------

struct DateRecord {
    long long datingNo;
    int getType;
    int status;     // 1 being arranged, 2 arranged, 3 met
    int datingType; // 1 sent by the member, 2 received
    const SampleMember* other;
    const Restaurant* restaurant; // null: none assigned
    bool pictures;
    int k;
};

// Fixed list lengths. An unknown type counts as an empty list, so the list request answers it with
// an empty array instead of an error.
int listCount(int getType)
{
    switch (getType) {
    case 2:
        return 12;
    case 1:
        return 23;
    case 3:
        return 13;
    default:
        return 0;
    }
}

// List type and status are numbered differently: list 2 holds status 1, list 1 holds status 2 and
// list 3 holds status 3. Mixing them up would swap the first two lists.
int statusOf(int getType)
{
    return getType == 2 ? 1 : getType == 1 ? 2 : 3;
}

// The sample members of one sex: those a member of the other sex meets.
const std::vector<const SampleMember*>& membersOfSex(bool women)
{
    static const std::vector<const SampleMember*> lists[2] = {[] {
                                                                  std::vector<const SampleMember*> men;
                                                                  for (const SampleMember& m : sampleMembers())
                                                                      if (!m.woman) men.push_back(&m);
                                                                  return men;
                                                              }(),
                                                              [] {
                                                                  std::vector<const SampleMember*> women;
                                                                  for (const SampleMember& m : sampleMembers())
                                                                      if (m.woman) women.push_back(&m);
                                                                  return women;
                                                              }()};
    return lists[women ? 1 : 0];
}

// Date k of a list, with a member of the other sex than the viewer's (`viewerIsWoman`).
DateRecord dateAt(int getType, int k, bool viewerIsWoman = false)
{
    const auto& members = membersOfSex(!viewerIsWoman);
    DateRecord d;
    d.getType = getType;
    d.k = k;
    // The type sits in the thousands, so the lists cannot collide while each has fewer than 1000
    // dates: index 4 of list 1 is 51004, index 0 of list 3 is 53000.
    d.datingNo = 50000 + getType * 1000 + k;
    d.status = statusOf(getType);
    d.datingType = k % 2 == 0 ? 1 : 2;
    d.other = members[size_t(k) % members.size()];
    // Dates still being arranged have no restaurant, and neither has every fourth date of the
    // other lists (k = 3, 7, 11 and so on).
    const bool noRestaurant = getType == 2 || k % 4 == 3;
    d.restaurant = noRestaurant ? nullptr : &kRestaurants[size_t(k) % std::size(kRestaurants)];
    // With the present table the last two conditions agree: k % 5 == 4 picks the fifth restaurant,
    // whose room count is 0. Changing the table's size or order separates them.
    d.pictures = d.restaurant && d.restaurant->rooms > 0 && k % 5 != 4;
    return d;
}

// Finds a date by computing every number of the three lists and comparing. The search can use the
// default viewer because the number does not depend on the viewer; the match is then computed
// again for the real one, so that the partner is the same as on the viewer's list. An unknown
// number gives nullopt.
std::optional<DateRecord> dateByNo(long long datingNo, bool viewerIsWoman)
{
    for (int t : {2, 1, 3})
        for (int k = 0; k < listCount(t); ++k)
            if (dateAt(t, k).datingNo == datingNo) return dateAt(t, k, viewerIsWoman);
    return std::nullopt;
}

// When the date is: an arranged one in the coming days, a met one in the days past, at 19:00.
QString meetingTime(const DateRecord& d)
{
    // Between 1 and 14 days, so a date is never today: index 0 is tomorrow when arranged and
    // yesterday when met, index 15 is two days away. The result moves with the current date.
    const int days = 1 + d.k % 14;
    const QDate day = QDate::currentDate().addDays(d.status == 3 ? -days : days);
    return day.toString(QStringLiteral("yyyy年M月d日 19:00"));
}

// When the date's arrangement last changed: a few days ago, the same on its card and its detail.
QString modifiedAt(const DateRecord& d)
{
    // Between 1 and 12 days back, with minutes that vary by index: k = 9 gives ten days ago at
    // 10:03, since 63 % 60 is 3.
    const QDate day = QDate::currentDate().addDays(-(1 + d.k % 12));
    return QDateTime(day, QTime(10, (d.k * 7) % 60)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Builds a list card, which names both sides. The signed-in member fills the From fields when the
// date was sent (even k) and the To fields when it was received (odd k), and name, id and photo
// have to switch together.
QJsonObject listRecord(const DateRecord& d, const SampleAccountRecord& me)
{
    const SampleMember& o = *d.other;
    const bool sent = d.datingType == 1;
    QJsonObject r;
    // A number here, but a string in the detail record.
    r["DatingStatus"] = d.status;
    r["DatingType"] = QString::number(d.datingType);
    r["FromIDNo"] = QString::number(sent ? me.memberId : o.memberId);
    r["ToIDNo"] = QString::number(sent ? o.memberId : me.memberId);
    r["FromDisplayName"] = sent ? q(me.displayName) : q(o.displayName);
    r["ToDisplayName"] = sent ? q(o.displayName) : q(me.displayName);
    const QString otherPhoto = o.photoPaths.empty() ? QString() : q(o.photoPaths.front());
    r["FromChop_path_414X310"] = sent ? q(me.mainPhoto) : otherPhoto;
    r["ToChop_path_414X310"] = sent ? otherPhoto : q(me.mainPhoto);
    r["MerchantName"] = d.restaurant ? QString::fromUtf8(d.restaurant->name) : QString();
    r["ConfirmDate"] = d.status == 1 ? QString() : meetingTime(d);
    r["Modi_Date"] = modifiedAt(d);
    r["RWDatingNo"] = QStringLiteral("RW%1").arg(d.datingNo);
    r["DatingNo"] = QString::number(d.datingNo);
    r["csTelephone"] = q(sampleServiceTelephone());
    r["MerchantID"] = d.restaurant ? QString::number(d.restaurant->id) : QStringLiteral("0");
    return r;
}

// Joins the thumbnail paths with commas, numbered from 1 as they were registered. A count of 0
// gives an empty string.
QString joinedPaths(const Restaurant& r, const char* kind, int count)
{
    QStringList paths;
    for (int k = 1; k <= count; ++k) paths << q(thumbPath(r.id, kind, k));
    return paths.join(',');
}

// Builds the detail, which describes the other member only, whoever sent the date. Birthday and
// profession are read back from that member's profile JSON, so they match what the profile shows.
QJsonObject detailRecord(SampleWorld& world, const DateRecord& d)
{
    const SampleMember& o = *d.other;
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(mineProfileJson(world, o.memberId))).object();
    QJsonObject r;
    r["displayName"] = q(o.displayName);
    r["AverageCost"] = d.restaurant ? QString::fromUtf8(d.restaurant->avg) : QString();
    r["Modi_Date"] = modifiedAt(d);
    // A date still being arranged has no time yet, on its card as on its detail.
    r["ConfirmDate"] = d.status == 1 ? QString() : meetingTime(d);
    r["birthday"] = record.value("birthday");
    // Every third date's partner left the profession blank.
    r["Professional"] = d.k % 3 == 2 ? QString() : record.value("Professional").toString();
    const QString photo = o.photoPaths.empty() ? QString() : q(o.photoPaths.front());
    r["MinMainPhoto"] = photo;
    r["MainPhoto"] = photo; // a value: a reference into the object goes stale when a key is added before it
    r["DatingStatus"] = QString::number(d.status);
    r["csTelephone"] = q(sampleServiceTelephone());
    r["DatingNo"] = QString::number(d.datingNo);
    r["ConfirmTime"] = d.status == 1 ? QString() : QStringLiteral("19:00");
    r["Status"] = QStringLiteral("1");
    r["MemberID"] = QString::number(o.memberId);
    r["Remark"] = QStringLiteral(
        "<h3>约会小提示</h3><p>请<b>提前 10 分钟</b>到达餐厅，到店后出示<i>约会ID</i>。</p>"
        "<ul><li>第一次见面，穿着得体大方</li><li>多倾听，少看手机</li><li>如有变动请及时<u>联系客服</u></li></ul>");
    if (const Restaurant* rest = d.restaurant) {
        r["MerchantID"] = QString::number(rest->id);
        r["MerchantName"] = QString::fromUtf8(rest->name);
        r["Picture"] = q(logoPath(rest->id));
        r["ShopHours"] = QString::fromUtf8(rest->hours);
        r["Address"] = QString::fromUtf8(rest->address);
        r["DatingAddress"] = QString::fromUtf8(rest->address);
        r["Telephone"] = QString::fromUtf8(rest->phone);
        r["Tags"] = QString::fromUtf8(rest->tags);
        r["ServiceDesc"] = QString::fromUtf8(rest->desc);
        r["ServiceImgInfo"] = d.pictures ? joinedPaths(*rest, "room", rest->rooms) : QString();
        r["foodImgMin"] = d.pictures ? joinedPaths(*rest, "food", rest->menu) : QString();
        r["foodImgMax"] = QString();
    } else {
        // Without a restaurant the texts say that it is still being arranged, while the list card
        // leaves the name empty. The remaining restaurant keys are sent as empty strings, so the
        // record has the same keys in both cases.
        r["MerchantID"] = QStringLiteral("0");
        r["MerchantName"] = QStringLiteral("待安排");
        r["Address"] = QStringLiteral("专员安排中");
        for (const char* key : {"Picture", "ShopHours", "DatingAddress", "Telephone", "Tags", "ServiceDesc", "ServiceImgInfo",
                                "foodImgMin", "foodImgMax"})
            r[QString::fromLatin1(key)] = QString();
    }
    return r;
}

QString locationPage(const Restaurant* r)
{
    const QString name = r ? QString::fromUtf8(r->name) : QStringLiteral("未知餐厅");
    const QString address = r ? QString::fromUtf8(r->address) : QString();
    // The two-argument arg() replaces both markers in one pass, so a percent sign in the name
    // cannot be taken for a marker. The percent signs in the styles are followed by a semicolon,
    // not a digit, and stay as they are. Name and address are escaped because they go into HTML.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset='utf-8'/><title>约会地点</title></head>"
               "<body style='margin:0;font-family:sans-serif;background:#fafafa'>"
               "<div style='height:300px;background:linear-gradient(135deg,#e6f2e6,#cfe3f5);position:relative'>"
               "<div style='position:absolute;left:46%;top:40%;width:28px;height:28px;border-radius:14px;background:#f7aaa5;"
               "border:3px solid white'></div></div>"
               "<h3 style='margin:16px'>%1</h3><p style='margin:0 16px;color:#666'>%2</p></body></html>")
        .arg(name.toHtmlEscaped(), address.toHtmlEscaped());
}

QJsonObject restaurantRecord(const Restaurant& r)
{
    QJsonObject o;
    o["ID"] = QString::number(r.id);
    // Pads the id with zeros to four digits: 3 becomes "M0003".
    o["IDNo"] = QStringLiteral("M%1").arg(r.id, 4, 10, QLatin1Char('0'));
    o["MerchantName"] = QString::fromUtf8(r.name);
    o["ServiceDesc"] = QString::fromUtf8(r.desc);
    o["Picture"] = q(mainPath(r.id));
    o["Telephone"] = QString::fromUtf8(r.phone);
    o["Tags"] = QString::fromUtf8(r.tags);
    o["AvgCount"] = QString::fromUtf8(r.avg);
    o["ShopHours"] = QString::fromUtf8(r.hours);
    o["Address"] = QString::fromUtf8(r.address);
    o["region"] = QString::fromUtf8(r.region);
    o["RegionText"] = QString::fromUtf8(r.region);
    o["city"] = QStringLiteral("上海");
    o["Actived"] = QStringLiteral("1");
    return o;
}

QJsonArray picMin(const Restaurant& r)
{
    QJsonArray pics;
    for (int k = 1; k <= r.rooms; ++k)
        pics.append(
            QJsonObject{{"PicPath", q(thumbPath(r.id, "room", k))}, {"PicType", "room"}, {"MerchantID", QString::number(r.id)}});
    for (int k = 1; k <= r.menu; ++k)
        // Menu pictures come as "food" and, for the last one, with no type at all.
        pics.append(QJsonObject{{"PicPath", q(thumbPath(r.id, "food", k))},
                                {"PicType", k == r.menu && r.menu > 1 ? QString() : QStringLiteral("food")},
                                {"MerchantID", QString::number(r.id)}});
    return pics;
}

// Registers every path that the records can mention, so a new kind of picture or a higher count
// has to be covered here too. A thumbnail and its large version share hue and label and so look
// like the same picture.
void servePictures(ServiceDouble& service, const std::string& prefix)
{
    for (const Restaurant& r : kRestaurants) {
        const QString name = QString::fromUtf8(r.name);
        servePicture(service, prefix, mainPath(r.id), 414, 240, r.id * 47, name);
        servePicture(service, prefix, logoPath(r.id), 80, 80, r.id * 47 + 180, name.left(1));
        for (const auto& [kind, count] : {std::pair{"room", r.rooms}, std::pair{"food", r.menu}}) {
            for (int k = 1; k <= count; ++k) {
                // `kind` is a plain character pointer, so it is wrapped in a string to compare the
                // text and not the address.
                const QString label =
                    QStringLiteral("%1 %2").arg(QString::fromUtf8(std::string(kind) == "room" ? "环境" : "菜品")).arg(k);
                const int hue = r.id * 47 + k * 23 + (std::string(kind) == "room" ? 0 : 120);
                servePicture(service, prefix, thumbPath(r.id, kind, k), 100, 100, hue, label);
                servePicture(service, prefix, largePath(r.id, kind, k), 414, 310, hue, label);
            }
        }
    }
}

} // namespace

int sampleConfirmedCount(int getType)
{
    return listCount(getType);
}
// Does not check the index: one past the end of a list, such as 23 in list 1, gives 51023, a
// number the detail request answers as unknown.
long long sampleConfirmedDatingNo(int getType, int k)
{
    return dateAt(getType, k).datingNo;
}

long long sampleDateWithRestaurant()
{
    return dateAt(1, 0).datingNo;
}
// Index 4 has a restaurant (4 % 4 is 0), and it is the fifth one, which has no pictures.
long long sampleDateWithoutPictures()
{
    return dateAt(1, 4).datingNo;
}
// Index 3 is the first of list 1 to fall under the rule that leaves every fourth date without a
// restaurant.
long long sampleDateWithoutRestaurant()
{
    return dateAt(1, 3).datingNo;
}
long long sampleFollowUpDatingNo()
{
    return dateAt(3, 0).datingNo;
}
std::string sampleServiceTelephone()
{
    return SampleAccountMembers::kServicePhone;
}

// The detail handler keeps a reference to `world`, which therefore has to outlive the handlers
// registered on it.
void installConfirmedSamples(SampleWorld& world)
{
    servePictures(world.service(), world.photoPrefix());

    world.onMember("GET", "/v5/Dating/GetConfirmDating", [](const Request& r, const SampleAccountRecord& me) {
        const int getType = std::atoi(r.param("GetType").c_str());
        // Pages count from 1; zero, a negative number or text is treated as page 1. A page just
        // past the end skips the loop and gives an empty array.
        const int page = std::max(1, std::atoi(r.param("PageIndex").c_str()));
        QJsonArray list;
        const int count = listCount(getType);
        for (int k = (page - 1) * kConfirmedPageSize; k < std::min(count, page * kConfirmedPageSize); ++k)
            list.append(listRecord(dateAt(getType, k, me.woman), me));
        return Reply::json(json(list));
    });

    world.onMember("GET", "/v5/Dating/GetConfirmDatingDtl", [&world](const Request& r, const SampleAccountRecord& me) {
        // Expects the plain "DatingNo". The display form "RW51000" is read by atoll as 0 and gets
        // the failure answer.
        const std::optional<DateRecord> d = dateByNo(std::atoll(r.param("DatingNo").c_str()), me.woman);
        if (!d) return Reply::json(R"({"Status":false,"Message":"没有该约会"})");
        QJsonObject o;
        o["Status"] = true;
        o["ConfirmDatingDtl"] = detailRecord(world, *d);
        return Reply::json(json(o));
    });

    world.onMember("GET", "/v5/Dating/getDatingLoction", [](const Request& r, const SampleAccountRecord&) {
        // A restaurant id that is not in the table, including the "0" of a date without one, still
        // gets a page, with a placeholder name and no address.
        return Reply::text(locationPage(restaurantById(std::atoi(r.param("ServiceID").c_str()))).toStdString(),
                           "text/html; charset=utf-8");
    });

    world.onMember("GET", "/v5/Dating/GetMemberFollow", [](const Request&, const SampleAccountRecord& me) {
        // The fifth sample member plays the adviser for everyone; at() throws if there are fewer
        // than five. The name sent is the signed-in member's own, while the id and picture are the
        // adviser's.
        const SampleMember& adviser = sampleMembers().at(4);
        QJsonObject o;
        o["Status"] = true;
        o["DatingAdviserID"] = QString::number(adviser.memberId);
        o["displayName"] = q(me.displayName);
        o["DatingAdviserImg"] = adviser.photoPaths.empty() ? QString() : q(adviser.photoPaths.front());
        o["csTelephone"] = q(sampleServiceTelephone());
        return Reply::json(json(o));
    });

    // Accepts any feedback with the same answer and stores nothing, so later requests are
    // unaffected by it.
    world.onMember("POST", "/v5/Dating/DatingHome", [](const Request&, const SampleAccountRecord&) {
        return Reply::json(R"({"Status":true,"Message":"已收到，祝您生活愉快"})");
    });

    world.onMember("GET", "/v5/Dating/GetServiceMerchantAll", [](const Request&, const SampleAccountRecord&) {
        QJsonArray regions;
        std::vector<std::string> names;
        // Collects each region once, in table order. With the present table the codes become 1 and
        // 2 for the two regions with restaurants and 3 for the empty one, which is sent with an
        // empty restaurant array.
        for (const Restaurant& r : kRestaurants)
            if (std::find(names.begin(), names.end(), r.region) == names.end()) names.push_back(r.region);
        names.push_back(kEmptyRegion);
        int code = 1;
        for (const std::string& name : names) {
            QJsonObject region;
            region["Region"] = q(name);
            region["SetDtlName"] = q(name);
            region["SetDtlKind"] = QString::number(code++);
            QJsonArray list;
            for (const Restaurant& r : kRestaurants)
                if (name == r.region) list.append(restaurantRecord(r));
            region["Restaurant"] = list;
            regions.append(region);
        }
        QJsonObject o;
        o["Status"] = true;
        o["Restauran"] = regions;
        return Reply::json(json(o));
    });

    world.onMember("GET", "/v5/Dating/GetServiceMerchant", [](const Request& r, const SampleAccountRecord&) {
        const Restaurant* rest = restaurantById(std::atoi(r.param("id").c_str()));
        // This request reports its outcome as a "success" string of "1" or "0", unlike the others,
        // which use a boolean "Status".
        if (!rest) return Reply::json(R"({"success":"0","info":"没有该餐厅信息"})");
        QJsonObject o;
        o["success"] = "1";
        o["service"] = restaurantRecord(*rest);
        o["PicMin"] = picMin(*rest);
        return Reply::json(json(o));
    });
}

} // namespace rwa::dbl
