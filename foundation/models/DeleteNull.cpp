#include "foundation/models/DeleteNull.h"

#include "platform/core/ValueReading.h"

namespace rwa {

namespace {

// Whether a null (or a hash, which comes back as a map) stands anywhere in the value. Most replies hold none, and then
// nothing needs rebuilding: Qt containers are values, so the copy is already new.
bool containsNull(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (containsNull(it.value())) return true;
        return false;
    }
    case QMetaType::QVariantHash:
        return true; // rebuilt as a map, like every dictionary the cleaner returns
    case QMetaType::QVariantList: {
        const QVariantList& list = *static_cast<const QVariantList*>(value.constData());
        for (const QVariant& element : list)
            if (containsNull(element)) return true;
        return false;
    }
    case QMetaType::QString:
    case QMetaType::QStringList:
        return false;
    default:
        return value.isValid() && isAbsent(value);
    }
}

} // namespace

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
    QVariantMap cleaned = dictionary;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QVariant& v = it.value();
        if (containsNull(v)) cleaned.insert(it.key(), changeType(v));
    }
    return cleaned;
}

QVariantList DeleteNull::nullArr(const QVariantList& list)
{
    QVariantList cleaned = list;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant& v = list.at(i);
        if (containsNull(v)) cleaned[i] = changeType(v);
    }
    return cleaned;
}

QString DeleteNull::stringToString(const QString& text) { return text; }

QString DeleteNull::nullToString() { return QStringLiteral(""); }

} // namespace rwa
