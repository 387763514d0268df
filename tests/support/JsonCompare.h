#pragma once
// Comparing the app's JSON reading with Qt's own: the same values, and the same
// variant kinds all the way down.
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace rwa::test {

// Same value and same variant kinds all the way down.
inline bool sameShape(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId()) return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys()) return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!sameShape(it.value(), y.value(it.key()))) return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameShape(x[i], y[i])) return false;
        return true;
    }
    if (a.typeId() == QMetaType::Nullptr) return true;
    return a == b;
}

// What QJsonDocument makes of a body: the object or array as variants, or nothing.
inline std::optional<QVariant> qtReading(const QByteArray& body, QJsonParseError* errorOut = nullptr)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (errorOut) *errorOut = error;
    if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray())) return std::nullopt;
    return doc.toVariant();
}

} // namespace rwa::test
