#pragma once
// Null cleaning of reply values: a copy of a value in which every null, at
// any depth, is the empty text. Dictionaries and lists come back as new
// containers with the same keys and order; texts, numbers and booleans are
// unchanged, and an absent (invalid) value stays absent.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace rwa {

struct DeleteNull {
    static QVariant changeType(const QVariant& value);
    // The same for a value nobody else needs any more: cleaned where it stands, so a reply read just now is
    // not copied.
    static QVariant changeType(QVariant&& value);
    static QVariantMap nullDic(const QVariantMap& dictionary);
    static QVariantList nullArr(const QVariantList& list);
    static QString stringToString(const QString& text);
    static QString nullToString();
};

} // namespace rwa
