/*
 * Answers the day's proposals and what a member does with them: passing, considering, inviting,
 * reporting, liking a profile or a photo, and browsing photos. The handlers share one area and
 * take its mutex before they touch the counters or the two sets of likes. The like handlers store
 * text keys, which the list handlers build again to set their flags, so both sides must spell a
 * key alike. The same state is saved and restored through the callbacks given to persist.
 */
#include "servicedouble/SampleProposals.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <set>

namespace rwa::dbl {

namespace {

// `mutex` guards the other three fields. A like exists as a key in its set; taking it back removes
// the key.
struct ProposalsArea {
    std::mutex mutex;
    SampleProposalsRecord record;
    std::set<std::string> likedPhotos;   // "<member>/<photo id>"
    std::set<std::string> likedProfiles; // "<member>/<target>"
};

std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

Reply statusReply(bool ok, const char* message)
{
    QJsonObject o;
    o["Status"] = ok;
    o["Message"] = QString::fromUtf8(message);
    return Reply::json(json(o));
}

// The photos of the sample member `memberId`, as the viewer reads them.
QJsonArray photoArray(long long memberId, const std::set<std::string>& liked, const std::string& viewer)
{
    // An id that no sample member has leaves the list empty, which is still a normal answer.
    QJsonArray list;
    for (const SampleMember& m : sampleMembers()) {
        if (m.memberId != memberId) continue;
        for (size_t k = 0; k < m.photoPaths.size(); ++k) {
            // The id joins the member id and the photo's place: for member 1002 the second photo
            // has k = 1, so 1002 * 10 + 1 + 1 = 10022. Up to ten photos per member keep the ids
            // apart; an eleventh would get 10031, the first id of member 1003.
            const std::string id = std::to_string(m.memberId * 10 + static_cast<long long>(k) + 1);
            QJsonObject o;
            o["memberID"] = static_cast<qint64>(m.memberId);
            o["photoID"] = QString::fromStdString(id);
            o["photoPath"] = QString::fromStdString(m.photoPaths[k]);
            o["isZan"] = liked.count(viewer + "/" + id) > 0;
            list.append(o);
        }
    }
    return list;
}

} // namespace

SampleProposalsRecord sampleProposalsRecord(SampleWorld& world)
{
    auto area = world.area<ProposalsArea>();
    std::lock_guard lock(area->mutex);
    return area->record;
}

void installProposalsSamples(SampleWorld& world)
{
    auto area = world.area<ProposalsArea>();
    world.persist(
        "proposals",
        [area] {
            std::lock_guard lock(area->mutex);
            const SampleProposalsRecord& r = area->record;
            // The counters are stored by position, so saving and loading must keep the same order:
            // [2,1,3,0] means two passes, one consideration, three invitations and no reports.
            return QJsonObject{{"record", QJsonArray{r.passes, r.considerations, r.invitations, r.reports}},
                               {"likedPhotos", state::putTexts({area->likedPhotos.begin(), area->likedPhotos.end()})},
                               {"likedProfiles", state::putTexts({area->likedProfiles.begin(), area->likedProfiles.end()})}};
        },
        [area](const QJsonObject& saved) {
            std::lock_guard lock(area->mutex);
            const QJsonArray r = saved.value("record").toArray();
            area->record = {int(state::integer(r.at(0))), int(state::integer(r.at(1))), int(state::integer(r.at(2))),
                            int(state::integer(r.at(3)))};
            // Held in variables because each set needs both iterators from the same container;
            // separate calls for begin and end would give two.
            const auto photos = state::texts(saved.value("likedPhotos")), profiles = state::texts(saved.value("likedProfiles"));
            area->likedPhotos = {photos.begin(), photos.end()};
            area->likedProfiles = {profiles.begin(), profiles.end()};
            return true;
        });

    // GET "/v5/Dating/MemberDatingJson": the day's proposals.
    // A member is proposed members of the other sex.
    world.onMember("GET", "/v5/Dating/MemberDatingJson", [&world, area](const Request&, const SampleAccountRecord& me) {
        QJsonObject o;
        o["Status"] = true;
        o["Message"] = "";
        o["csTelephone"] = SampleAccountMembers::kServicePhone;
        QJsonArray members = QJsonDocument::fromJson(QByteArray::fromStdString(sampleMemberArrayJson(world, !me.woman))).array();
        {
            // Each card says whether this member has liked that one.
            std::lock_guard lock(area->mutex);
            for (auto it = members.begin(); it != members.end(); ++it) {
                // toObject() gives a copy, so the changed card has to be written back through the
                // iterator.
                QJsonObject m = it->toObject();
                // toVariant() turns the id into text whether the card holds a number or a string,
                // to match the key that MemberDianZan stores.
                const std::string key =
                    std::to_string(me.memberId) + "/" + m.value("ToIDNo").toVariant().toString().toStdString();
                m["HasProfileSayGood"] = area->likedProfiles.count(key) ? 1 : 0;
                *it = m;
            }
        }
        o["dating"] = members;
        return Reply::json(json(o));
    });

    world.onMember("POST", "/v5/Dating/NoInterest", [area](const Request& r, const SampleAccountRecord&) {
        // Checked before counting, so a request without a MatchID leaves the record alone. The id
        // is not stored: passing the same match twice counts two.
        if (r.param("MatchID").empty()) return statusReply(false, "参数错误");
        std::lock_guard lock(area->mutex);
        ++area->record.passes;
        return statusReply(true, "已跳过");
    });
    world.onMember("POST", "/v5/Dating/ConsiderDating", [area](const Request& r, const SampleAccountRecord&) {
        if (r.param("MatchID").empty()) return statusReply(false, "参数错误");
        std::lock_guard lock(area->mutex);
        ++area->record.considerations;
        return statusReply(true, "已加入考虑中");
    });
    world.onMember("POST", "/v5/Dating/SendDating", [area](const Request& r, const SampleAccountRecord&) {
        const std::string mode = r.param("Status");
        // Modes "2" and "3" count alike as one invitation and differ only in the message of the
        // answer.
        if (r.param("MatchID").empty() || (mode != "2" && mode != "3")) return statusReply(false, "参数错误");
        std::lock_guard lock(area->mutex);
        ++area->record.invitations;
        QJsonObject o;
        o["Status"] = true;
        o["Message"] = mode == "3" ? "专员将为您邀约" : "邀请已发出";
        o["DatingStatus"] = 1;
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Personal/MemberDianZan", [area](const Request& r, const SampleAccountRecord& me) {
        std::lock_guard lock(area->mutex);
        const std::string key = std::to_string(me.memberId) + "/" + r.param("TargetMemID");
        // A toggle: erase returns 0 when the key was absent, and only then is it added. A second
        // request takes the like back, with the same reply.
        if (!area->likedProfiles.erase(key)) area->likedProfiles.insert(key);
        return Reply::json(R"({"Status":true,"Message":"success"})");
    });
    world.onMember("POST", "/v5/Member/ComplaintMember", [area](const Request& r, const SampleAccountRecord&) {
        if (r.param("info").empty()) return Reply::json(R"({"success":false,"Message":"请输入举报信息"})");
        std::lock_guard lock(area->mutex);
        ++area->record.reports;
        return Reply::json(R"({"success":true,"Message":""})");
    });

    // The photo viewer.
    world.onMember("GET", "/v5/Personal/GetPhotoBrowserJson", [area](const Request& r, const SampleAccountRecord& me) {
        // Held until the list is built, because photoArray reads likedPhotos by reference.
        std::lock_guard lock(area->mutex);
        QJsonObject o;
        o["photoArr"] = photoArray(std::atoll(r.param("photoMemberID").c_str()), area->likedPhotos, std::to_string(me.memberId));
        return Reply::json(json(o));
    });
    // Registered on the service itself, so no account record reaches the handler and the viewer is
    // "guest". ZanPhoto keys start with a member id, so likes made there do not show here.
    world.service().onHandler("GET", "/v5/Member/GetPhotoBrowserJson", [area](const Request& r) {
        std::lock_guard lock(area->mutex);
        QJsonObject o;
        o["photoArr"] = photoArray(std::atoll(r.param("ToMemberID").c_str()), area->likedPhotos, "guest");
        return Reply::json(json(o));
    });
    world.onMember("POST", "/v5/Personal/ZanPhoto", [area](const Request& r, const SampleAccountRecord& me) {
        if (r.param("photoID").empty()) return Reply::json(R"({"success":"0"})");
        std::lock_guard lock(area->mutex);
        // The photo id is used as sent, so it must be the exact text that photoArray gave out for
        // isZan to find the like.
        const std::string key = std::to_string(me.memberId) + "/" + r.param("photoID");
        if (!area->likedPhotos.erase(key)) area->likedPhotos.insert(key);
        return Reply::json(R"({"success":"1"})");
    });
    // The cover of the own album: SamplePhotos.cpp.
}

} // namespace rwa::dbl
