#include "foundation/models/DeleteNull.h"

#include "platform/ValueReading.h"

namespace rwa {

QVariant DeleteNull::changeType(const QVariant& value)
{
    if (isDictionary(value)) return nullDic(value.toMap());
    if (isList(value)) return nullArr(value.toList());
    if (value.typeId() == QMetaType::QString) return stringToString(value.toString());
    if (value.isValid() && isAbsent(value)) return nullToString();
    return value;
}

QVariantMap DeleteNull::nullDic(const QVariantMap& dictionary)
{
    QVariantMap cleaned;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) cleaned.insert(it.key(), changeType(it.value()));
    return cleaned;
}

QVariantList DeleteNull::nullArr(const QVariantList& list)
{
    QVariantList cleaned;
    cleaned.reserve(list.size());
    for (const QVariant& element : list) cleaned.append(changeType(element));
    return cleaned;
}

QString DeleteNull::stringToString(const QString& text) { return text; }

QString DeleteNull::nullToString() { return QStringLiteral(""); }

} // namespace rwa
