#pragma once
// Comparing the app's JSON reading with Qt's own: the same values, and the same
// variant kinds all the way down.
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <charconv>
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

// ---- where the app's reader and Qt's part ways on purpose --------------------------
//
// The app's reader (JsonReader) is stricter than QJsonDocument in some ways and kinder in one:
//  - raw control characters inside strings are refused (Qt takes them as they are);
//  - an escaped lone surrogate ("\ud800") is refused (Qt keeps a broken UTF-16 unit);
//  - an unknown escape ("\q") is refused (Qt reads the character after the backslash);
//  - a number without digits before or after its point (".5", "1.") is refused (Qt
//    reads it);
//  - a number below the smallest double reads as zero (Qt refuses the body).
// `aligned` rewrites exactly those spots into forms both read the same way: control
// characters in strings to spaces, lone surrogate escapes to "\u0020", unknown escapes
// to their character, numbers to their full form, underflowing numbers to 0. A body it leaves unchanged has none of them.

inline bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hex4(const QByteArray& b, qsizetype at) // -1 unless b[at..at+4) are four hex digits
{
    if (at + 4 > b.size()) return -1;
    for (int i = 0; i < 4; ++i)
        if (!isHex(b[at + i])) return -1;
    return b.mid(at, 4).toInt(nullptr, 16);
}

inline bool underflows(const QByteArray& token)
{
    double d = 0;
    const auto r = std::from_chars(token.constData(), token.constData() + token.size(), d);
    if (r.ec != std::errc::result_out_of_range) return false;
    // Out of range towards zero: a negative exponent or a long run of leading zeros.
    return token.contains("e-") || token.contains("E-") || token.startsWith("0.") || token.startsWith("-0.");
}

inline QByteArray aligned(const QByteArray& body)
{
    QByteArray out;
    bool inString = false;
    for (qsizetype i = 0; i < body.size();) {
        const char c = body[i];
        if (!inString) {
            if (c == '"') inString = true;
            if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                qsizetype j = i;
                while (j < body.size() && QByteArrayView("+-.eE0123456789").contains(body[j])) ++j;
                QByteArray token = body.mid(i, j - i);
                // Qt takes ".5" and "1." for "0.5" and "1.0".
                const qsizetype digits = token.startsWith('-') ? 1 : 0;
                if (token.size() > digits && token[digits] == '.') token.insert(digits, '0');
                const qsizetype dot = token.indexOf('.');
                if (dot >= 0 && (dot + 1 == token.size() || token[dot + 1] < '0' || token[dot + 1] > '9'))
                    token.insert(dot + 1, '0');
                out += underflows(token) ? QByteArray("0") : token;
                i = j;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += c;
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
            ++i;
        } else if (c == '\\' && i + 1 < body.size() && body[i + 1] == 'u') {
            const int unit = hex4(body, i + 2);
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            const int next = (i + 8 <= body.size() && body[i + 6] == '\\' && body[i + 7] == 'u') ? hex4(body, i + 8) : -1;
            if (high && next >= 0xDC00 && next <= 0xDFFF) {
                out += body.mid(i, 12);
                i += 12;
            } else if (high || low) {
                out += "\\u0020";
                i += 6;
            } else {
                out += body.mid(i, 2);
                i += 2;
            }
        } else if (c == '\\' && i + 1 < body.size()) {
            const char e = body[i + 1];
            const bool known = QByteArrayView("\"\\/bfnrtu").contains(e);
            if (known || static_cast<unsigned char>(e) >= 0x80) out += body.mid(i, 2);
            else out += static_cast<unsigned char>(e) < 0x20 ? ' ' : e; // Qt reads "\q" as "q"
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// How deep a body's brackets nest outside its strings (unbalanced or not): past the
// reader's limit (JsonReader::kMaxDepth) it refuses what Qt may still read.
inline int nestingDepth(const QByteArray& body)
{
    int depth = 0, deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace rwa::test
