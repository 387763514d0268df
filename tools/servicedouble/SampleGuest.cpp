/*
 * Answers the requests of a guest who browses without signing in, telling guests apart only by the
 * device key each request carries. Creating an identity records the key, a pass adds a member to
 * that key's set, and the match list is the sample members of the other sex minus that set. This
 * state sits in one GuestArea, which the handlers share under its mutex and the world saves and
 * restores. The functions at the end read the same area back.
 */
#include "servicedouble/SampleGuest.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace rwa::dbl {

namespace {

// Both containers are guarded by the mutex. Keys stay in order of arrival, and a device that
// registers twice appears twice. A key can have passes without being in the key list, since a pass
// does not check for it.
struct GuestArea {
    std::mutex mutex;
    std::vector<std::string> keys;
    std::map<std::string, std::set<long long>> passes;
};

std::string toJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

Reply statusReply(bool ok, const char* message)
{
    QJsonObject o;
    o["Status"] = ok;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(toJson(o));
}

const SampleMember* memberById(long long id)
{
    for (const SampleMember& m : sampleMembers())
        if (m.memberId == id) return &m;
    return nullptr;
}

} // namespace

void installGuestSamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    std::shared_ptr<GuestArea> area = world.area<GuestArea>();
    world.persist(
        "guests",
        [area] {
            std::lock_guard<std::mutex> lock(area->mutex);
            QJsonObject passes;
            for (const auto& [key, ids] : area->passes) {
                QJsonArray list;
                for (long long id : ids) list.append(static_cast<qint64>(id));
                passes[QString::fromStdString(key)] = list;
            }
            return QJsonObject{{"keys", state::putTexts(area->keys)}, {"passes", passes}};
        },
        [area](const QJsonObject& saved) {
            std::lock_guard<std::mutex> lock(area->mutex);
            area->keys = state::texts(saved.value("keys"));
            // Restoring replaces the passes instead of merging them; a saved object without
            // "passes" leaves none.
            area->passes.clear();
            const QJsonObject passes = saved.value("passes").toObject();
            for (auto it = passes.begin(); it != passes.end(); ++it)
                for (const QJsonValue& id : it.value().toArray()) area->passes[it.key().toStdString()].insert(state::integer(id));
            return true;
        });

    // A guest identity: a sex and a device key.
    service.onHandler("POST", "/v5/Dating/CreateVisitorsMember", [area](const Request& r) {
        const std::string key = r.param("DeviceToken");
        const std::string sex = r.param("Sex");
        // The sex is checked here but not stored: the match list reads it again from its own
        // request.
        if (key.empty() || (sex != "true" && sex != "false")) return statusReply(false, "参数错误");
        std::lock_guard<std::mutex> lock(area->mutex);
        area->keys.push_back(key);
        return statusReply(true, "");
    });

    // The members of the other sex, less those the guest key passed on.
    service.onHandler("GET", "/v5/Dating/GetMYMMatch", [&world, area](const Request& r) {
        const std::string key = r.param("DeviceToken");
        const bool guestIsWoman = r.param("Sex") == "true";
        std::set<long long> passed;
        {
            // The set is copied so that the lock is released before the member list is built. A
            // key without passes leaves it empty, and nothing is filtered out.
            std::lock_guard<std::mutex> lock(area->mutex);
            if (auto it = area->passes.find(key); it != area->passes.end()) passed = it->second;
        }
        QJsonArray list;
        const QJsonArray members =
            QJsonDocument::fromJson(QByteArray::fromStdString(sampleMemberArrayJson(world, !guestIsWoman))).array();
        for (const QJsonValue& v : members) {
            const QJsonObject m = v.toObject();
            const long long id = m.value("MemberID").toInteger();
            if (m.value("Sex").toBool() != guestIsWoman && !passed.count(id)) list.append(m);
        }
        QJsonObject o;
        o["Status"] = true;
        o["Message"] = "";
        o["MYM"] = list;
        return Reply::json(toJson(o));
    });

    // A pass on a member, remembered for the guest key.
    service.onHandler("POST", "/v5/Dating/DeleteMYMMatchMember", [area](const Request& r) {
        const std::string key = r.param("DeviceToken");
        // Text that is no number gives 0, which no sample member has as id, so it is refused
        // below.
        const long long id = std::atoll(r.param("ToMemberID").c_str());
        if (key.empty() || !memberById(id)) return statusReply(false, "该会员不存在");
        std::lock_guard<std::mutex> lock(area->mutex);
        // The first pass creates the key's set; repeating a pass changes nothing and still
        // succeeds.
        area->passes[key].insert(id);
        return statusReply(true, "操作成功");
    });

    // A member's photos for the guest viewer.
    service.onHandler("GET", "/v5/Member/GetPhotoBrowserJson", [](const Request& r) {
        const SampleMember* m = memberById(std::atoll(r.param("ToMemberID").c_str()));
        QJsonArray photos;
        if (m) {
            int k = 0;
            for (const std::string& path : m->photoPaths) {
                QJsonObject p;
                p["memberID"] = static_cast<qint64>(m->memberId);
                // The photo's 1-based position becomes the last digit: member 20002 has three
                // photos, 200021 to 200023. Ids stay distinct while a member has fewer than ten
                // photos.
                p["photoID"] = static_cast<qint64>(m->memberId * 10 + ++k);
                p["photoPath"] = QString::fromStdString(path);
                p["isZan"] = false;
                photos.append(p);
            }
        }
        QJsonObject o;
        // An unknown member gets a false status with an empty photo array, not a missing one.
        o["Status"] = m != nullptr;
        o["Message"] = "";
        o["photoArr"] = photos;
        return Reply::json(toJson(o));
    });
}

std::vector<std::string> sampleGuestKeys(SampleWorld& world)
{
    std::shared_ptr<GuestArea> area = world.area<GuestArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    return area->keys;
}

// Ids come back in ascending order, not in the order of passing. The lookup uses find, so asking
// about an unknown key adds no entry that would later be saved.
std::vector<long long> sampleGuestPasses(SampleWorld& world, const std::string& guestKey)
{
    std::shared_ptr<GuestArea> area = world.area<GuestArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->passes.find(guestKey);
    if (it == area->passes.end()) return {};
    return std::vector<long long>(it->second.begin(), it->second.end());
}

} // namespace rwa::dbl
