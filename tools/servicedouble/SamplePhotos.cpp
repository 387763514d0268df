#include "servicedouble/SamplePhotos.h"

#include "servicedouble/ServiceDouble.h"
#include "servicedouble/SampleWorld.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <mutex>

namespace rwa::dbl {

namespace {

struct PhotoArea {
    std::mutex mutex;
    std::map<long long, std::vector<SamplePhoto>> albums;
    long long nextId = 9001;
};

Reply status(bool ok, const char* message)
{
    return Reply::json(QJsonDocument(QJsonObject{{"Status", ok}, {"Message", QString::fromUtf8(message)}})
                           .toJson(QJsonDocument::Compact)
                           .toStdString());
}

} // namespace

void installPhotoSamples(SampleWorld& world)
{
    world.onMember("POST", "/v5/Personal/UploadMemberPhoto", [&world](const Request& r, const SampleAccountRecord& m) {
        if (r.files.empty() || r.files.front().content.empty()) return status(false, "请选择照片");
        const FilePart& part = r.files.front();
        if (r.param("dataType") != "common") {
            // The registration's main photo.
            world.accounts().update(m.memberId, [&](SampleAccountRecord& a) { a.fields["MainPhotoBytes"] = std::to_string(part.content.size()); });
            return status(true, "上传成功");
        }
        auto area = world.area<PhotoArea>();
        std::lock_guard<std::mutex> lock(area->mutex);
        SamplePhoto photo;
        photo.id = area->nextId++;
        photo.fileName = part.filename;
        photo.bytes = part.content;
        area->albums[m.memberId].push_back(photo);
        return status(true, "上传成功");
    });
}

std::vector<SamplePhoto> samplePhotos(SampleWorld& world, long long memberId)
{
    auto area = world.area<PhotoArea>();
    std::lock_guard<std::mutex> lock(area->mutex);
    auto it = area->albums.find(memberId);
    return it == area->albums.end() ? std::vector<SamplePhoto>() : it->second;
}

} // namespace rwa::dbl
