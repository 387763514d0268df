/*
 * Keeps a photo album for each member and answers the requests that list, upload, delete, choose a
 * cover and show the profile. The albums live in one shared area behind a mutex, and each handler
 * changes or reads them under that lock. After a change the handlers release the lock and copy the
 * cover's path and the photo count into the account record, so other replies agree with the album.
 * Seeded pictures are drawn on first request, while uploads are served from the bytes the album
 * holds. The whole area is saved and loaded as JSON, and functions at the end let other code read
 * albums and decide reviews.
 */
#include "servicedouble/SamplePhotos.h"

#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleMine.h"
#include "servicedouble/SamplePainter.h"
#include "servicedouble/SampleState.h"
#include "servicedouble/ServiceDouble.h"
#include "servicedouble/SampleWorld.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <map>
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

Reply status(bool ok, const char* message)
{
    return Reply::json(json(QJsonObject{{"Status", ok}, {"Message", QString::fromUtf8(message)}}));
}

// Delete answers with "success" as the text "1" or "0", unlike the boolean "Status" of the other
// replies here.
Reply successInfo(bool ok, const char* info)
{
    return Reply::json(json(QJsonObject{{"success", ok ? "1" : "0"}, {"info", QString::fromUtf8(info)}}));
}

const char* statusText(int approve)
{
    // 0 is waiting and 1 is approved; any other value reads as rejected.
    return approve == 0 ? "未处理" : approve == 1 ? "已通过" : "未通过";
}

struct Album {
    std::vector<SamplePhoto> photos;
    // The id of the cover photo, or 0 when the album has none. coverPath turns it into a path on
    // demand, so the path is not stored twice.
    long long cover = 0;
};

struct PhotoArea {
    // Guards every field below. It is not recursive, so functions that lock it must not be called
    // while it is held.
    std::mutex mutex;
    std::map<long long, Album> albums;
    // One counter for all members, so a photo id is not reused across albums.
    long long nextId = 9001;
    std::map<std::string, std::string> drawn; // seeded pictures, drawn on first request

    const SamplePhoto* find(long long member, long long id)
    {
        // Call with the lock held. The pointer stays good only until the album's photos change or
        // the lock is released. Looking up a member without an album creates an empty one.
        for (const SamplePhoto& p : albums[member].photos)
            if (p.id == id) return &p;
        return nullptr;
    }
};

// The account's main photo and photo count follow the album (the sign-in reply's
// "mainPhoto" and "PhotoNo"). Call without the area's lock.
void syncAccount(SampleWorld& world, long long member, const std::string& mainPhoto, size_t count)
{
    world.accounts().update(member, [&](SampleAccountRecord& a) {
        a.mainPhoto = mainPhoto;
        a.fields["PhotoNo"] = std::to_string(count);
    });
}

std::string coverPath(const Album& album)
{
    // Gives an empty path when the cover is 0 or names a photo that is no longer in the album.
    for (const SamplePhoto& p : album.photos)
        if (p.id == album.cover) return p.path;
    return std::string();
}

QJsonObject photoObject(const SamplePhoto& p, long long member, long long cover)
{
    QJsonObject o;
    o["ID"] = QString::number(p.id);
    // The cover flag and the ids go out as text, the review state as a number.
    o["MainPhoto"] = p.id == cover ? "1" : "0";
    o["PhotoType"] = "common";
    o["memberId"] = QString::number(member);
    o["photo"] = q(p.path);
    o["ApproveStatus"] = p.approve;
    return o;
}

// The own member of the sample account, as its photos are drawn.
SampleMember ownPictureMember()
{
    SampleMember m;
    m.number = 13;
    m.memberId = sampleAccount().memberId;
    m.displayName = sampleAccount().displayName;
    m.initial = "我";
    return m;
}

void seed(SampleWorld& world, const std::shared_ptr<PhotoArea>& area)
{
    // The caller holds the area's lock. The sample member gets photos 9001 to 9004: two approved,
    // one waiting and one rejected, with 9001 as cover.
    const long long me = sampleAccount().memberId;
    Album album;
    const std::pair<const char*, int> seeded[] = {
        {"/photos/me_1.png", 1}, {"/photos/me_2.png", 1}, {"/photos/me_3.png", 0}, {"/photos/me_4.png", 2}};
    int k = 0;
    for (const auto& [path, approve] : seeded) {
        ++k;
        SamplePhoto p;
        p.id = area->nextId++;
        p.path = path;
        p.approve = approve;
        p.status = statusText(approve);
        album.photos.push_back(p);
        // The first is served with the account's data; the others are drawn here.
        if (k == 1) continue;
        const std::string served = world.photoPrefix() + path;
        // The number is captured by value because the loop variable is gone when a request
        // arrives. The area's lock is held while the painter thread draws, so the drawing work
        // must not take that lock. The bytes are kept, and a second request for the picture
        // returns them without drawing.
        world.service().onHandler("GET", served, [area, served, k](const Request&) {
            std::lock_guard<std::mutex> lock(area->mutex);
            std::string& bytes = area->drawn[served];
            if (bytes.empty()) bytes = drawOnPainterThread([k] { return drawSamplePhoto(ownPictureMember(), k); });
            return Reply::text(bytes, "image/png");
        });
    }
    album.cover = album.photos.front().id;
    area->albums[me] = album;
    // An explicit empty album, matching the count of "0" in this member's account.
    area->albums[samplePhotolessMember().memberId] = Album();
}

void seedPhotolessMember(SampleWorld& world)
{
    const PhotolessMember& p = samplePhotolessMember();
    SampleAccountRecord a;
    a.memberId = p.memberId;
    a.phone = p.phone;
    a.password = p.password;
    a.displayName = p.displayName;
    a.woman = true;
    a.fields["PhotoNo"] = "0";
    world.accounts().create(a);
}


void installAlbum(SampleWorld& world, const std::shared_ptr<PhotoArea>& area)
{
    world.onMember("GET", "/v5/Personal/GetEditPhotoJson", [area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("memberID") != std::to_string(m.memberId)) return status(false, "会员信息不符");
        std::lock_guard<std::mutex> lock(area->mutex);
        // A member without an album gets an empty one here, so a new registration sees an empty
        // list and no error.
        const Album& album = area->albums[m.memberId];
        QJsonArray list;
        for (const SamplePhoto& p : album.photos) list.append(photoObject(p, m.memberId, album.cover));
        QJsonObject o;
        o["mainPhoto"] = q(coverPath(album));
        o["mainPhotoID"] = album.cover ? QString::number(album.cover) : QString();
        o["commonPhotoList"] = list;
        // Both lists carry the same photos in album order, whatever their review state.
        o["LookMaxImg"] = list;
        return Reply::json(json(o));
    });

    world.onMember("POST", "/v5/Personal/DeleteMobilePhoto", [&world, area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("memberId") != std::to_string(m.memberId)) return successInfo(false, "会员信息不符");
        const long long id = std::atoll(r.param("photoID").c_str());
        std::string mainPhoto;
        size_t count = 0;
        {
            // The lock covers only the album change. It ends before syncAccount, which must be
            // called without it, so the path and count are copied out first.
            std::lock_guard<std::mutex> lock(area->mutex);
            Album& album = area->albums[m.memberId];
            const auto it =
                std::find_if(album.photos.begin(), album.photos.end(), [id](const SamplePhoto& p) { return p.id == id; });
            if (it == album.photos.end()) return successInfo(false, "照片不存在");
            album.photos.erase(it);
            // Without its cover the album takes its first approved photo, if any.
            if (album.cover == id) {
                // With the seeded album, deleting 9001 makes 9002 the cover. Deleting 9002 as well
                // leaves only a waiting and a rejected photo, so the cover stays 0 and the
                // account's main photo becomes empty.
                album.cover = 0;
                for (const SamplePhoto& p : album.photos)
                    if (p.approve == 1) {
                        album.cover = p.id;
                        break;
                    }
            }
            mainPhoto = coverPath(album);
            count = album.photos.size();
        }
        syncAccount(world, m.memberId, mainPhoto, count);
        return successInfo(true, "删除成功");
    });

    world.onMember("POST", "/v5/Personal/SetCoverPicture", [&world, area](const Request& r, const SampleAccountRecord& m) {
        const long long id = std::atoll(r.param("photoID").c_str());
        std::string mainPhoto;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(area->mutex);
            // The search is limited to the signed-in member's album, so another member's photo id
            // is answered like an unknown one. Only an approved photo can be chosen, although an
            // upload can become a waiting cover.
            const SamplePhoto* photo = area->find(m.memberId, id);
            if (!photo) return status(false, "请选择照片");
            if (photo->approve != 1) return status(false, "照片审核通过后才能设为封面");
            Album& album = area->albums[m.memberId];
            album.cover = id;
            mainPhoto = photo->path;
            count = album.photos.size();
        }
        syncAccount(world, m.memberId, mainPhoto, count);
        return status(true, "设置成功");
    });

    world.onMember("GET", "/v5/Member/ViewMember", [&world, area](const Request& r, const SampleAccountRecord& m) {
        if (r.param("MemberID") != std::to_string(m.memberId)) return status(false, "会员信息不符");
        // Starts from the stored basic data, and the fields set below replace or extend it.
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(mineProfileJson(world, m.memberId))).object();
        QStringList paths;
        {
            std::lock_guard<std::mutex> lock(area->mutex);
            const Album& album = area->albums[m.memberId];
            const std::string cover = coverPath(album);
            // The cover comes first, even while it waits for review, and only approved photos
            // follow. The seeded album gives me_1 and me_2; me_3 and me_4 are left out.
            if (!cover.empty()) paths << q(cover);
            for (const SamplePhoto& p : album.photos)
                if (p.approve == 1 && p.id != album.cover) paths << q(p.path);
        }
        o["Status"] = true;
        o["MemberID"] = static_cast<qint64>(m.memberId);
        o["displayName"] = q(m.displayName);
        o["Sex"] = m.woman;
        // The stored birthday is read and then overwritten with the result of sampleAgeOn, so the
        // reply does not carry the date from the basic data.
        o["birthday"] = sampleAgeOn(o.value("birthday").toString());
        o["validateStatus"] = accountIdentityVerified(world, m);
        o["MemberPhotoPaths"] = paths.join(',');
        // value(0) gives an empty text when there are no paths.
        o["mainPhoto"] = paths.value(0);
        return Reply::json(json(o));
    });
}

// An uploaded photo, served under the image root while the album holds it.
void serveUpload(SampleWorld& world, const std::shared_ptr<PhotoArea>& area, long long member, const SamplePhoto& photo)
{
    // The handler keeps the ids and searches again on each request, because a pointer into the
    // album would dangle once the vector grows or shrinks. After a delete the search finds nothing
    // and the path answers 404.
    const long long id = photo.id;
    world.service().onHandler("GET", world.photoPrefix() + photo.path, [area, member, id](const Request&) {
        std::lock_guard<std::mutex> lock(area->mutex);
        const SamplePhoto* p = area->find(member, id);
        return p ? Reply::text(p->bytes, "image/jpeg") : Reply::json(R"({"Status":false,"Message":"not found"})", 404);
    });
}

QJsonObject savePhotos(const PhotoArea& area)
{
    using namespace state;
    // Call with the lock held. Photo bytes are stored as Base64 because a JSON string can't hold
    // raw binary data. Pictures in the drawn cache are left out, as they can be drawn again.
    QJsonObject albums;
    for (const auto& [member, album] : area.albums) {
        QJsonArray photos;
        for (const SamplePhoto& p : album.photos)
            photos.append(QJsonObject{{"id", static_cast<qint64>(p.id)},
                                      {"path", put(p.path)},
                                      {"fileName", put(p.fileName)},
                                      {"bytes", QString::fromLatin1(QByteArray::fromStdString(p.bytes).toBase64())},
                                      {"approve", p.approve},
                                      {"status", put(p.status)}});
        albums[key(member)] = QJsonObject{{"cover", static_cast<qint64>(album.cover)}, {"photos", photos}};
    }
    return QJsonObject{{"albums", albums}, {"nextId", static_cast<qint64>(area.nextId)}};
}

// Puts the saved albums back; returns the uploads to serve again.
std::vector<std::pair<long long, SamplePhoto>> loadPhotos(PhotoArea& area, const QJsonObject& saved)
{
    using namespace state;
    std::vector<std::pair<long long, SamplePhoto>> uploads;
    // The saved state replaces the seeded albums completely; nothing is merged. An entry whose key
    // gives member id 0 is skipped.
    area.albums.clear();
    const QJsonObject albums = saved.value("albums").toObject();
    for (auto it = albums.begin(); it != albums.end(); ++it) {
        const long long member = idOf(it.key());
        if (!member) continue;
        Album album;
        album.cover = integer(it.value().toObject().value("cover"));
        for (const QJsonValue& v : it.value().toObject().value("photos").toArray()) {
            const QJsonObject o = v.toObject();
            SamplePhoto p;
            p.id = integer(o.value("id"));
            p.path = text(o.value("path"));
            p.fileName = text(o.value("fileName"));
            p.bytes = QByteArray::fromBase64(o.value("bytes").toString().toLatin1()).toStdString();
            p.approve = static_cast<int>(integer(o.value("approve")));
            p.status = text(o.value("status"));
            // Only the album's own paths are served: a path is never taken from elsewhere.
            const std::string own = "/album/" + std::to_string(member) + "/" + std::to_string(p.id) + ".jpg";
            // Photos without bytes, such as the seeded ones, stay in the album but are not listed
            // here, since their handlers were registered with the seed. The expected path must
            // keep the form that the upload handler builds, or saved uploads would no longer be
            // served.
            if (!p.bytes.empty() && p.path == own) uploads.emplace_back(member, p);
            album.photos.push_back(p);
        }
        area.albums[member] = std::move(album);
    }
    // The counter never restarts below the first id, even when the saved value is missing or
    // smaller.
    area.nextId = std::max<long long>(integer(saved.value("nextId")), 9001);
    return uploads;
}

void installUploads(SampleWorld& world, const std::shared_ptr<PhotoArea>& area)
{
    world.onMember("POST", "/v5/Personal/UploadMemberPhoto", [&world, area](const Request& r, const SampleAccountRecord& m) {
        // Only the first file of the request is used, and an empty one is refused before an id is
        // spent.
        if (r.files.empty() || r.files.front().content.empty()) return status(false, "请选择照片");
        const FilePart& part = r.files.front();
        // The registration's main photo ("dataType" "main") joins the album as its cover,
        // waiting for review like any upload; the header and the album show it.
        const bool main = r.param("dataType") != "common";
        SamplePhoto photo;
        std::string mainPhoto;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(area->mutex);
            photo.id = area->nextId++;
            // The path contains the member and the fresh id, so two uploads with the same file
            // name do not collide. On a freshly seeded area the first upload by member 30201
            // becomes "/album/30201/9005.jpg".
            photo.path = "/album/" + std::to_string(m.memberId) + "/" + std::to_string(photo.id) + ".jpg";
            photo.fileName = part.filename;
            photo.bytes = part.content;
            Album& album = area->albums[m.memberId];
            album.photos.push_back(photo);
            // Any "dataType" other than "common" makes the upload the cover at once. A common
            // photo leaves the cover alone, even when the album has none.
            if (main) album.cover = photo.id;
            mainPhoto = coverPath(album);
            count = album.photos.size();
        }
        // Registered once the photo is in the album, so a request for the new path can find it.
        serveUpload(world, area, m.memberId, photo);
        syncAccount(world, m.memberId, mainPhoto, count);
        return status(true, "上传成功");
    });
}

} // namespace

void installPhotoSamples(SampleWorld& world)
{
    auto area = world.area<PhotoArea>();
    seedPhotolessMember(world);
    {
        // Seeding needs the lock, but samplePhotos below takes it itself. The inner block ends
        // first, or the call would block on its own thread.
        std::lock_guard<std::mutex> lock(area->mutex);
        seed(world, area);
    }
    const long long me = sampleAccount().memberId;
    // The account starts with the seeded count of 4, so it agrees with the album before the first
    // change.
    syncAccount(world, me, sampleAccount().mainPhoto, samplePhotos(world, me).size());
    installAlbum(world, area);
    installUploads(world, area);
    world.persist(
        "photos",
        [area] {
            std::lock_guard<std::mutex> lock(area->mutex);
            return savePhotos(*area);
        },
        [&world, area](const QJsonObject& saved) {
            // The uploads are collected under the lock and registered after it is released. Each
            // upload needs its own handler again, because handlers are not part of the saved
            // state.
            std::vector<std::pair<long long, SamplePhoto>> uploads;
            {
                std::lock_guard<std::mutex> lock(area->mutex);
                uploads = loadPhotos(*area, saved);
            }
            for (const auto& [member, photo] : uploads) serveUpload(world, area, member, photo);
            return true;
        });
}

std::vector<SamplePhoto> samplePhotos(SampleWorld& world, long long memberId)
{
    auto area = world.area<PhotoArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    // find() is used in place of the index operator, so asking about a member without an album
    // does not create one. The photos are returned as a copy that can be used without the lock.
    auto it = area->albums.find(memberId);
    return it == area->albums.end() ? std::vector<SamplePhoto>() : it->second.photos;
}

long long sampleCoverPhoto(SampleWorld& world, long long memberId)
{
    auto area = world.area<PhotoArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->albums.find(memberId);
    return it == area->albums.end() ? 0 : it->second.cover;
}

int sampleCoverReview(SampleWorld& world, long long memberId)
{
    auto area = world.area<PhotoArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->albums.find(memberId);
    if (it == area->albums.end()) return 0;
    const SamplePhoto* cover = area->find(memberId, it->second.cover);
    // 0 means both that the cover is waiting and that there is no cover or no album.
    return cover ? cover->approve : 0;
}

bool setSampleCoverReview(SampleWorld& world, long long memberId, int approve)
{
    auto area = world.area<PhotoArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->albums.find(memberId);
    if (it == area->albums.end()) return false;
    for (SamplePhoto& p : it->second.photos) {
        // Changes only the review of the present cover. It returns false when there is no album or
        // no cover, and the account needs no update because neither path nor count changes.
        if (p.id != it->second.cover) continue;
        p.approve = approve;
        p.status = statusText(approve);
        return true;
    }
    return false;
}

int decidePhotoReview(SampleWorld& world, long long memberId, bool approve, long long photoId)
{
    auto area = world.area<PhotoArea>();
    int decided = 0;
    std::string mainPhoto;
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(area->mutex);
        auto it = area->albums.find(memberId);
        if (it == area->albums.end()) return 0;
        Album& album = it->second;
        for (SamplePhoto& p : album.photos) {
            // Only waiting photos are decided; an earlier approval or rejection stands. A photoId
            // of 0 means all of them: on the seeded album that is just 9003, so the result is 1.
            if (p.approve != 0 || (photoId != 0 && p.id != photoId)) continue;
            p.approve = approve ? 1 : 2;
            p.status = statusText(p.approve);
            // The first photo approved in an album without a cover becomes the cover, and later
            // ones leave it. Rejecting a photo does not take the cover away.
            if (approve && album.cover == 0) album.cover = p.id;
            ++decided;
        }
        mainPhoto = coverPath(album);
        count = album.photos.size();
    }
    // With nothing decided the album is unchanged, so the account is left alone.
    if (decided) syncAccount(world, memberId, mainPhoto, count);
    return decided;
}

const PhotolessMember& samplePhotolessMember()
{
    // Built once and shared by the account and album seeding, so both use the same id.
    static const PhotolessMember member{30201, "13800000201", "demo1234", "新会员小安"};
    return member;
}

} // namespace rwa::dbl
