#include "foundation/api/JsonReader.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace rwa {

namespace {

namespace od = simdjson::ondemand;

// A parser keeps its buffers between bodies of one thread; one that grew for a
// body larger than this gives them back afterwards.
constexpr size_t kKeptParserCapacity = 1024 * 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The power of ten of a well-formed number's first significant digit (its sign is
// all that matters: only called for numbers out of the double range).
long long decimalMagnitude(std::string_view n)
{
    const char* s = n.data();
    const char* e = s + n.size();
    if (s < e && *s == '-') ++s;
    long long intDigits = 0, leadingFractionZeros = 0;
    bool seenNonZero = false;
    while (s < e && isDigit(*s)) {
        if (*s != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
        ++s;
    }
    if (s < e && *s == '.') {
        ++s;
        while (s < e && *s == '0' && !seenNonZero) {
            ++leadingFractionZeros;
            ++s;
        }
        while (s < e && isDigit(*s)) ++s;
    }
    long long exponent = 0;
    if (s < e && (*s == 'e' || *s == 'E')) {
        ++s;
        bool negative = false;
        if (s < e && (*s == '+' || *s == '-')) negative = *s++ == '-';
        while (s < e && isDigit(*s)) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*s - '0');
            ++s;
        }
        if (negative) exponent = -exponent;
    }
    return (intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
}

// A number token exactly as RFC 8259 writes it, read the way Qt reads it: integers
// that fit 64 bits as qlonglong, whole numbers within that range too (even when
// written with a fraction or exponent), anything else as a double; a number past
// the double range is no number, one below it reads as zero.
bool readNumber(std::string_view token, QVariant& out)
{
    const char* const start = token.data();
    const char* const end = start + token.size();
    const char* p = start;
    if (p < end && *p == '-') ++p;
    if (p >= end) return false;
    if (*p == '0') {
        ++p;
    } else if (*p >= '1' && *p <= '9') {
        while (p < end && isDigit(*p)) ++p;
    } else {
        return false;
    }
    bool integral = true;
    if (p < end && *p == '.') {
        integral = false;
        ++p;
        if (p >= end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        integral = false;
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p >= end || !isDigit(*p)) return false;
        while (p < end && isDigit(*p)) ++p;
    }
    if (p != end) return false;
    if (integral) {
        long long n = 0;
        const auto r = std::from_chars(start, end, n);
        if (r.ec == std::errc() && r.ptr == end) {
            out = QVariant(qlonglong(n));
            return true;
        }
        // Too large for an integer: read as a double like any other number.
    }
    double d = 0;
    const auto r = std::from_chars(start, end, d);
    if (r.ec == std::errc::result_out_of_range) {
        if (decimalMagnitude(token) > 0) return false; // overflow: no finite number
        d = *start == '-' ? -0.0 : 0.0;                // underflow: as good as zero
    } else if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) {
        return false;
    }
    if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out = QVariant(qlonglong(d));
        return true;
    }
    out = QVariant(d);
    return true;
}

std::string_view trimTrailingSpace(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Walks a document the parser has indexed (and checked for valid UTF-8 and
// unescaped control characters) into variants. Recursion is bounded by kMaxDepth,
// so hostile nesting ends in a refusal, never in a deep stack.
class Builder {
public:
    bool root(od::document& doc, QVariant& out)
    {
        od::json_type type;
        if (doc.type().get(type)) return false;
        if (type == od::json_type::object) {
            od::object object;
            if (doc.get_object().get(object) || !readObject(object, out, 1)) return false;
        } else if (type == od::json_type::array) {
            od::array array;
            if (doc.get_array().get(array) || !readArray(array, out, 1)) return false;
        } else {
            return false;
        }
        // Nothing but white space may follow the root container.
        return doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
    }

private:
    bool readValue(od::value value, QVariant& out, int depth)
    {
        od::json_type type;
        if (value.type().get(type)) return false;
        switch (type) {
        case od::json_type::object: {
            od::object object;
            return !value.get_object().get(object) && readObject(object, out, depth + 1);
        }
        case od::json_type::array: {
            od::array array;
            return !value.get_array().get(array) && readArray(array, out, depth + 1);
        }
        case od::json_type::string: {
            std::string_view text;
            if (value.get_string().get(text)) return false;
            out = QVariant(makeText(text));
            return true;
        }
        case od::json_type::number:
            return readNumber(trimTrailingSpace(value.raw_json_token()), out);
        case od::json_type::boolean: {
            bool b = false;
            if (value.get_bool().get(b)) return false;
            out = QVariant(b);
            return true;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (value.is_null().get(isNull) || !isNull) return false;
            out = QVariant::fromValue(nullptr);
            return true;
        }
        }
        return false;
    }

    bool readObject(od::object& object, QVariant& out, int depth)
    {
        if (depth > JsonReader::kMaxDepth) return false;
        if (m_slots.size() <= size_t(depth)) m_slots.resize(size_t(depth) + 1);
        std::map<QString, QVariant> map;
        size_t index = 0;
        for (auto member : object) {
            od::field field;
            if (std::move(member).get(field)) return false;
            std::string_view rawKey;
            if (field.unescaped_key().get(rawKey)) return false;
            if (m_slots[size_t(depth)].size() <= index) m_slots[size_t(depth)].emplace_back();
            QString key = slotKey(m_slots[size_t(depth)][index], rawKey);

            od::value value = field.value();
            od::json_type type;
            if (value.type().get(type)) return false;
            QVariant v;
            if (type == od::json_type::string) {
                std::string_view rawText;
                if (value.get_string().get(rawText)) return false;
                v = QVariant(slotText(m_slots[size_t(depth)][index], rawText));
            } else if (!readValue(value, v, depth)) {
                return false;
            }
            // A repeated key: the last one counts. Replies mostly come with their keys in order, so the end is
            // tried first.
            map.insert_or_assign(map.end(), std::move(key), std::move(v));
            ++index;
        }
        out = QVariant(QVariantMap(std::move(map)));
        return true;
    }

    bool readArray(od::array& array, QVariant& out, int depth)
    {
        if (depth > JsonReader::kMaxDepth) return false;
        QVariantList list;
        for (auto element : array) {
            od::value value;
            if (std::move(element).get(value)) return false;
            QVariant v;
            if (!readValue(value, v, depth)) return false;
            list.emplaceBack(std::move(v));
        }
        out = QVariant(std::move(list));
        return true;
    }

    // Unescaped text (valid UTF-8: the parser refuses bad bytes and escaped lone
    // surrogates) to a QString.
    static QString makeText(std::string_view raw) { return QString::fromUtf8(raw.data(), qsizetype(raw.size())); }

    // The n-th member of an object mostly has the key, and often the text, of the n-th member of the object
    // read before it at the same depth (the elements of a list of records): those are shared, not made again.
    struct Slot {
        bool hasKey = false;
        std::string_view rawKey;
        QString key;
        bool hasText = false;
        std::string_view rawText;
        QString text;
    };

    static QString slotKey(Slot& slot, std::string_view rawKey)
    {
        if (!slot.hasKey || slot.rawKey != rawKey) {
            slot.hasKey = true;
            slot.rawKey = rawKey;
            slot.key = makeText(rawKey);
            slot.hasText = false;
            slot.text = QString();
        }
        return slot.key;
    }

    static QString slotText(Slot& slot, std::string_view rawText)
    {
        if (!slot.hasText || slot.rawText != rawText) {
            slot.rawText = rawText;
            slot.text = makeText(rawText);
            slot.hasText = true;
        }
        return slot.text;
    }

    // By depth, the members of the object last read there. The raw texts point into the parser's text buffer,
    // which lives as long as the document.
    std::vector<std::vector<Slot>> m_slots;
};

} // namespace

std::optional<QVariant> JsonReader::readContainer(const QByteArray& body)
{
    std::string_view text(body.constData(), size_t(body.size()));
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    // The parser reads a little past the end of its input: a body with that much room after its end is read
    // where it is (a large list is read into such a buffer); any other gets a padded copy, in a buffer kept
    // between bodies of one thread like the parser's own.
    thread_local std::unique_ptr<char[]> tlBuffer;
    thread_local size_t tlBufferCapacity = 0;
    std::unique_ptr<char[]> localBuffer;
    const size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    const size_t room = body.isDetached() ? size_t(const_cast<QByteArray&>(body).data_ptr().freeSpaceAtEnd()) : 0;
    char* buffer = nullptr;
    if (room >= simdjson::SIMDJSON_PADDING) {
        buffer = nullptr;
    } else if (text.size() <= kKeptParserCapacity) {
        if (tlBufferCapacity < needed) {
            tlBuffer.reset(new char[needed]);
            tlBufferCapacity = needed;
        }
        buffer = tlBuffer.get();
    } else {
        localBuffer.reset(new char[needed]);
        buffer = localBuffer.get();
    }
    if (buffer) {
        std::memcpy(buffer, text.data(), text.size());
        std::memset(buffer + text.size(), 0, simdjson::SIMDJSON_PADDING);
    }
    const simdjson::padded_string_view padded = buffer
                                                    ? simdjson::padded_string_view(buffer, text.size(), needed)
                                                    : simdjson::padded_string_view(text.data(), text.size(), text.size() + room);

    thread_local od::parser tlParser;
    od::parser local;
    od::parser& parser = text.size() <= kKeptParserCapacity ? tlParser : local;

    od::document doc;
    if (parser.iterate(padded).get(doc)) return std::nullopt;
    QVariant out;
    Builder builder;
    if (!builder.root(doc, out)) return std::nullopt;
    return out;
}

} // namespace rwa
