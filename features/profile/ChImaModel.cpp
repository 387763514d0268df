/*
 * Turns the album reply into a model and removes photos from both of its lists together. The two
 * path and id fields are filled by property name; the lists are no properties, so they are
 * converted separately.
 */
#include "features/profile/ChImaModel.h"

#include "foundation/models/ModelFill.h"
#include "platform/core/ValueReading.h"

namespace rwa {

bool PhotoModel::isCover() const
{
    return readBool(m_MainPhoto);
}

QVariantMap PhotoModel::toViewerEntry() const
{
    return {{QStringLiteral("ID"), m_ID}, {QStringLiteral("photo"), m_photo}, {QStringLiteral("ApproveStatus"), m_ApproveStatus}};
}

namespace {

QList<PhotoModel> photosOf(const QVariantList& list)
{
    QList<PhotoModel> out;
    for (const QVariant& entry : list)
        if (std::optional<PhotoModel> p = fillFromDictionary<PhotoModel>(entry)) out.append(*p);
    return out;
}

} // namespace

std::optional<ChImaModel> ChImaModel::fromReply(const QVariant& reply)
{
    if (!isDictionary(reply)) return std::nullopt;
    const QVariantMap r = reply.toMap();
    const QVariant common = r.value(QStringLiteral("commonPhotoList"));
    const QVariant look = r.value(QStringLiteral("LookMaxImg"));
    // An empty list passes, so an album without photos still gives a model.
    if (!isList(common) || !isList(look)) return std::nullopt;
    std::optional<ChImaModel> model = fillFromDictionary<ChImaModel>(reply);
    if (!model) return std::nullopt;
    model->commonPhotoList = photosOf(common.toList());
    model->LookMaxImg = photosOf(look.toList());
    return model;
}

// Each list is searched on its own and loses its first match only. Removing "b" from "a", "b", "c"
// returns 1; an id found only in LookMaxImg is removed there and gives -1.
int ChImaModel::removePhoto(const QString& photoId)
{
    int at = -1;
    for (int i = 0; i < commonPhotoList.size(); ++i)
        if (commonPhotoList[i].ID() == photoId) {
            at = i;
            break;
        }
    if (at >= 0) commonPhotoList.removeAt(at);
    for (int i = 0; i < LookMaxImg.size(); ++i)
        if (LookMaxImg[i].ID() == photoId) {
            LookMaxImg.removeAt(i);
            break;
        }
    return at;
}

} // namespace rwa
