#pragma once
// Reads reply bodies as JSON straight into the variant shapes the app works with
// (QVariantMap, QVariantList, QString, qlonglong, double, bool, and the null
// variant std::nullptr_t), the same values QJsonDocument::fromJson(...).toVariant()
// gives, in one pass; the keys and texts that repeat from one record of a list to the
// next are shared.
//
// Strict JSON (RFC 8259): only an object or an array is accepted at the top level;
// a UTF-8 byte order mark and surrounding white space are allowed; invalid UTF-8,
// control characters in strings, bad escapes, lone surrogates escaped as \uXXXX,
// trailing garbage and nesting deeper than kMaxDepth make the whole body "no JSON".
#include <QByteArray>
#include <QVariant>
#include <optional>

namespace rwa {

struct JsonReader {
    static constexpr int kMaxDepth = 512;
    // The parsed object or array, or nothing when the body is no JSON object or array.
    static std::optional<QVariant> readContainer(const QByteArray& body);
};

} // namespace rwa
