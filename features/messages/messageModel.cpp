#include "features/messages/messageModel.h"

#include "foundation/models/ModelFill.h"

namespace rwa {

std::optional<messageModel> messageModel::fromObject(const QVariant& object)
{
    std::optional<messageModel> m = fillFromDictionary<messageModel>(object);
    if (!m) return m;
    // "MainPhoto" shares the setter of "mainPhoto", and is applied after it.
    const QVariant main = object.toMap().value(QStringLiteral("MainPhoto"));
    if (isText(main) || isNumber(main)) m->mainPhoto = describe(main);
    return m;
}

} // namespace rwa
