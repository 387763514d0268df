/*
 * Turns a list reply into member models, refusing a reply of another shape.
 */
#include "foundation/models/MemberList.h"

#include "foundation/models/ModelFill.h"
#include "platform/core/ValueReading.h"

namespace rwa {

MemberList memberListFrom(const QVariant& reply, const QString& listKey)
{
    MemberList out;
    if (!isDictionary(reply)) return out;
    const QVariantMap object = reply.toMap();
    const QVariant list = object.value(listKey);
    if (!isList(list)) return out;
    // Set before the elements are read, so an empty list counts as shaped too.
    out.shaped = true;
    out.csTelephone = object.value(QStringLiteral("csTelephone")).toString();
    out.members = fillEachFromList<MemberInfo>(list);
    return out;
}

} // namespace rwa
