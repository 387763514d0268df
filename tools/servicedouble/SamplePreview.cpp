/*
 * Answers a member's request for its own profile and serves the further photos of the sample
 * member. The handler checks the asked id, then profileOf joins two sources: basic data, remark
 * and interests, read afresh from the "我的" records, and the photos and verified mark, kept in an
 * area of its own that is filled once per member under a mutex. The photo handlers draw on demand
 * and keep the bytes; they are registered under the photo prefix, while the profile carries the
 * paths without it.
 */
#include "servicedouble/SamplePreview.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rwa::dbl {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The own member's further photos, drawn like the main one.
const char* const kMorePhotos[] = {"/photos/me_2.png", "/photos/me_3.png"};

// What the profile shows beyond the "我的" records.
struct PreviewSample {
    std::vector<std::string> photos; // relative paths, the cover first
    bool validated = false;          // "validateStatus"
};

// Hold `mutex` while calling of() and for as long as the returned reference is used, since it
// points into `members`.
struct PreviewArea {
    std::mutex mutex;
    std::map<long long, PreviewSample> members;

    // Seeded on first use: the sample member has three photos and is verified; any
    // other member shows its main photo, if it has one.
    PreviewSample& of(SampleWorld& world, long long memberId)
    {
        auto it = members.find(memberId);
        if (it != members.end()) return it->second;
        PreviewSample s;
        // The main photo goes in before the further ones because the first path is taken as the
        // cover.
        if (const auto m = world.accounts().byId(memberId); m && !m->mainPhoto.empty()) s.photos.push_back(m->mainPhoto);
        if (memberId == sampleAccount().memberId) {
            for (const char* p : kMorePhotos) s.photos.emplace_back(p);
            s.validated = true;
        }
        return members.emplace(memberId, std::move(s)).first->second;
    }
};

// The age in years on today's date of a "yyyy-MM-dd" birthday; 0 when there is none.
qint64 ageOf(const QString& birthday)
{
    const QDate born = QDate::fromString(birthday.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!born.isValid()) return 0;
    const QDate today = QDate::currentDate();
    // The year difference treats this year's birthday as past, so one is taken off while it is
    // still to come: born 1990-08-20, the age on 2024-05-01 is first 34, then 33.
    qint64 age = today.year() - born.year();
    if (today < born.addYears(int(age))) --age;
    return age;
}

// The label of a stored code, or nothing when it is unset.
QString label(const QJsonObject& base, const char* key, const char* list)
{
    const QJsonValue v = base.value(QLatin1String(key));
    // A code may be held as a number or as text; both become text here, so 0 and "0" alike count
    // as unset.
    const QString code = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    if (code.isEmpty() || code == QStringLiteral("0")) return {};
    const std::string name = mineCodeName(list, code.toStdString());
    // A code that the list does not name is shown as it stands.
    return name.empty() ? code : q(name);
}

QString entries(SampleWorld& world, long long memberId, const char* attrType)
{
    QStringList out;
    // Kinds without a card entry are skipped, so the joined text has no empty items between its
    // commas.
    for (const std::string& kind : mineInterests(world, memberId, attrType))
        if (const std::string e = mineOptionEntry(kind); !e.empty()) out << q(e);
    return out.join(QLatin1Char(','));
}

// The copy is made while the lock is held, so profileOf can read it without locking.
PreviewSample previewSample(SampleWorld& world, long long memberId)
{
    auto area = world.area<PreviewArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    return area->of(world, memberId);
}

QJsonObject profileOf(SampleWorld& world, const SampleAccountRecord& m)
{
    const QJsonObject base = QJsonDocument::fromJson(QByteArray::fromStdString(mineBaseInfoJson(world, m.memberId))).object();
    const PreviewSample sample = previewSample(world, m.memberId);
    QStringList photos;
    for (const std::string& p : sample.photos) photos << q(p);
    QJsonObject o;
    o["Status"] = true;
    o["Message"] = QString();
    o["MemberID"] = static_cast<qint64>(m.memberId);
    o["displayName"] = base.value(QStringLiteral("displayName"));
    // Carries the age in years, not the date that the base record holds under the same key.
    o["birthday"] = ageOf(base.value(QStringLiteral("birthday")).toString());
    o["Sex"] = base.value(QStringLiteral("Sex")).toBool();
    o["MemberPhotoPaths"] = photos.join(QLatin1Char(','));
    // value(0) gives an empty string when there are no photos, where plain indexing would be out
    // of range.
    o["mainPhoto"] = photos.value(0);
    o["validateStatus"] = sample.validated;
    o["VIPFlag"] = QStringLiteral("0");
    o["Remarks"] = q(mineRemark(world, m.memberId));
    o["Interest"] = entries(world, m.memberId, "Interest");
    o["LikeSports"] = entries(world, m.memberId, "LikeSports");
    const QString height = base.value(QStringLiteral("Height")).toString();
    // An unset height stays empty instead of becoming "0cm"; "170" becomes "170cm".
    o["Height"] = height.isEmpty() || height == QStringLiteral("0") ? QString() : height + QStringLiteral("cm");
    o["Professional"] = label(base, "Professional", "ProfessionalList");
    o["Education"] = label(base, "Education", "EducationList");
    o["Income"] = label(base, "Income", "IncomeList");
    o["Religion"] = label(base, "Religion", "ReligionList");
    o["Mstatus"] = label(base, "Mstatus", "MstatusList");
    o["HasHouse"] = label(base, "HasHouse", "HasHouseList");
    o["HasCar"] = label(base, "HasCar", "HasCarList");
    o["RelationshipSearch"] = label(base, "RelationshipSearch", "RelationshipSearchList");
    o["BodySize"] = label(base, "BodySize", "BodySizeList");
    o["Smoking"] = label(base, "Smoking", "SmokingList");
    o["Drink"] = label(base, "Drink", "DrinkList");
    o["HasChild"] = label(base, "HasChild", "HasChildList");
    o["ChildIntention"] = label(base, "ChildIntention", "ChildIntentionList");
    for (const char* k : {"OriginProvince", "OriginCity", "ResidenceProvince", "ResidenceCity"})
        o[QLatin1String(k)] = base.value(QLatin1String(k)).toString();
    // The date state of a member seen by itself: nothing arranged.
    o["SayGood"] = 0;
    o["DatingStatus"] = 0;
    o["OperationFlag"] = QStringLiteral("0");
    return o;
}

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

} // namespace

void installPreviewSamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    const std::string prefix = world.photoPrefix();
    SampleMember me;
    me.number = 13;
    me.memberId = sampleAccount().memberId;
    me.displayName = sampleAccount().displayName;
    me.initial = "我";
    // Counts along with kMorePhotos, so me_2.png is drawn with 2 and me_3.png with 3.
    int k = 2;
    for (const char* path : kMorePhotos) {
        // Drawn on the first request, then served from memory.
        auto drawn = std::make_shared<std::pair<std::mutex, std::string>>();
        service.onHandler("GET", prefix + path, [me, k, drawn](const Request&) {
            // The lock is held through the drawing, so a second request waits and then finds the
            // bytes. An empty result is not kept: the next request draws again.
            std::lock_guard<std::mutex> lock(drawn->first);
            if (drawn->second.empty()) drawn->second = drawSamplePhoto(me, k);
            return Reply::text(drawn->second, "image/png");
        });
        ++k;
    }
    // The own profile: only the member itself is asked for ("MemberID" is its own id).
    world.onMember("GET", "/v5/Member/ViewMember", [&world](const Request& r, const SampleAccountRecord& m) {
        // The ids are compared as text, so "010000" is refused for member 10000.
        if (r.param("MemberID") != std::to_string(m.memberId)) {
            return Reply::json(json(QJsonObject{{"Status", false}, {"Message", QStringLiteral("参数错误")}}));
        }
        return Reply::json(json(profileOf(world, m)));
    });
}

} // namespace rwa::dbl
