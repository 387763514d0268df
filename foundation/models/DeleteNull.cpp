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

void cleanInPlace(QVariant& value);

// Cleans the entries of `map` where they stand; a map without nulls is left untouched (and so never copied when
// it is shared).
void cleanMap(QVariantMap& map)
{
    auto first = map.cbegin();
    while (first != map.cend() && !containsNull(first.value())) ++first;
    if (first == map.cend()) return;
    for (auto it = map.begin(); it != map.end(); ++it) cleanInPlace(it.value());
}

void cleanList(QVariantList& list)
{
    auto first = list.cbegin();
    while (first != list.cend() && !containsNull(*first)) ++first;
    if (first == list.cend()) return;
    for (QVariant& element : list) cleanInPlace(element);
}

// Replaces every null in `value` where it stands. Containers are written to, and so copied when they are shared,
// only when they hold a null; a value read just now is held by nobody else and is cleaned without a copy.
void cleanInPlace(QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        cleanMap(*static_cast<QVariantMap*>(value.data()));
        return;
    case QMetaType::QVariantList:
        cleanList(*static_cast<QVariantList*>(value.data()));
        return;
    case QMetaType::QVariantHash:
        value = DeleteNull::nullDic(value.toMap());
        return;
    case QMetaType::QString:
    case QMetaType::QStringList:
        return;
    default:
        if (value.isValid() && isAbsent(value)) value = DeleteNull::nullToString();
        return;
    }
}

} // namespace

QVariant DeleteNull::changeType(const QVariant& value)
{
    return changeType(QVariant(value));
}

QVariant DeleteNull::changeType(QVariant&& value)
{
    // Every dictionary and list the cleaner returns is a QVariantMap or a QVariantList.
    if (value.typeId() == QMetaType::QVariantHash) return nullDic(value.toMap());
    if (value.typeId() == QMetaType::QStringList) return nullArr(value.toList());
    cleanInPlace(value);
    return std::move(value);
}

QVariantMap DeleteNull::nullDic(const QVariantMap& dictionary)
{
    QVariantMap cleaned = dictionary;
    cleanMap(cleaned);
    return cleaned;
}

QVariantList DeleteNull::nullArr(const QVariantList& list)
{
    QVariantList cleaned = list;
    cleanList(cleaned);
    return cleaned;
}

QString DeleteNull::stringToString(const QString& text)
{
    return text;
}

QString DeleteNull::nullToString()
{
    return QStringLiteral("");
}

} // namespace rwa
