#include "foundation/api/JsonReader.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <charconv>
#include <map>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace rwa {

namespace {

// Texts up to this length (in bytes, without escapes) are shared between
// occurrences: keys repeat in every element of a list, and so do many short values.
constexpr size_t kSharedTextMax = 32;

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool document(QVariant& out)
    {
        if (m_end - m_p >= 3 && static_cast<unsigned char>(m_p[0]) == 0xEF
            && static_cast<unsigned char>(m_p[1]) == 0xBB && static_cast<unsigned char>(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        if (m_p >= m_end || (*m_p != '{' && *m_p != '[')) return false;
        if (!value(out, 0)) return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    bool literal(std::string_view word)
    {
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word) return false;
        m_p += word.size();
        return true;
    }

    bool value(QVariant& out, int depth)
    {
        if (m_p >= m_end) return false;
        switch (*m_p) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            QString text;
            if (!string(text)) return false;
            out = QVariant(text);
            return true;
        }
        case 't':
            if (!literal("true")) return false;
            out = QVariant(true);
            return true;
        case 'f':
            if (!literal("false")) return false;
            out = QVariant(false);
            return true;
        case 'n':
            if (!literal("null")) return false;
            out = QVariant::fromValue(nullptr);
            return true;
        default:
            return number(out);
        }
    }

    bool object(QVariant& out, int depth)
    {
        if (depth > JsonReader::kMaxDepth) return false;
        ++m_p; // '{'
        std::map<QString, QVariant> map;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            out = QVariant(QVariantMap());
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_p >= m_end || *m_p != '"') return false;
            QString key;
            if (!string(key)) return false;
            skipSpace();
            if (m_p >= m_end || *m_p != ':') return false;
            ++m_p;
            skipSpace();
            QVariant v;
            if (!value(v, depth)) return false;
            map.insert_or_assign(std::move(key), std::move(v)); // a repeated key: the last one counts
            skipSpace();
            if (m_p >= m_end) return false;
            if (*m_p == ',') { ++m_p; continue; }
            if (*m_p == '}') { ++m_p; break; }
            return false;
        }
        out = QVariant(QVariantMap(std::move(map)));
        return true;
    }

    bool array(QVariant& out, int depth)
    {
        if (depth > JsonReader::kMaxDepth) return false;
        ++m_p; // '['
        QVariantList list;
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = QVariant(list);
            return true;
        }
        for (;;) {
            skipSpace();
            QVariant v;
            if (!value(v, depth)) return false;
            list.emplaceBack(std::move(v));
            skipSpace();
            if (m_p >= m_end) return false;
            if (*m_p == ',') { ++m_p; continue; }
            if (*m_p == ']') { ++m_p; break; }
            return false;
        }
        out = QVariant(list);
        return true;
    }

    // Steps over one multi-byte UTF-8 sequence at m_p (first byte >= 0x80); false when invalid.
    bool skipUtf8Sequence()
    {
        const auto* s = reinterpret_cast<const unsigned char*>(m_p);
        const auto* e = reinterpret_cast<const unsigned char*>(m_end);
        const unsigned char c = s[0];
        int extra = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) { extra = 2; lo = 0xA0; }
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) extra = 2;
        else if (c == 0xED) { extra = 2; hi = 0x9F; } // no surrogates
        else if (c == 0xF0) { extra = 3; lo = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        else if (c == 0xF4) { extra = 3; hi = 0x8F; }
        else return false;
        if (e - s <= extra) return false;
        if (s[1] < lo || s[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if (!isContinuation(s[i])) return false;
        m_p += extra + 1;
        return true;
    }

    QString makeText(std::string_view raw, bool ascii)
    {
        if (raw.size() <= kSharedTextMax) {
            auto it = m_shared.find(raw);
            if (it != m_shared.end()) return it->second;
            QString text = ascii ? QString::fromLatin1(raw.data(), qsizetype(raw.size()))
                                 : QString::fromUtf8(raw.data(), qsizetype(raw.size()));
            m_shared.emplace(raw, text);
            return text;
        }
        return ascii ? QString::fromLatin1(raw.data(), qsizetype(raw.size()))
                     : QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    }

    bool string(QString& out)
    {
        ++m_p; // opening quote
        const char* start = m_p;
        bool ascii = true;
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out = makeText(std::string_view(start, size_t(m_p - start)), ascii);
                ++m_p;
                return true;
            }
            if (c == '\\') return escapedString(start, out);
            if (c < 0x20) return false;
            if (c >= 0x80) {
                ascii = false;
                if (!skipUtf8Sequence()) return false;
                continue;
            }
            ++m_p;
        }
        return false;
    }

    bool readHex4(char16_t& unit)
    {
        if (m_end - m_p < 4) return false;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_p[i]);
            if (d < 0) return false;
            v = v * 16 + d;
        }
        m_p += 4;
        unit = char16_t(v);
        return true;
    }

    // A string with escapes, from `start` (just after the opening quote); m_p is at a backslash.
    bool escapedString(const char* start, QString& out)
    {
        QString text = QString::fromUtf8(start, m_p - start); // validated above
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                out = text;
                return true;
            }
            if (c == '\\') {
                ++m_p;
                if (m_p >= m_end) return false;
                const char e = *m_p++;
                switch (e) {
                case '"': text += QLatin1Char('"'); break;
                case '\\': text += QLatin1Char('\\'); break;
                case '/': text += QLatin1Char('/'); break;
                case 'b': text += QLatin1Char('\b'); break;
                case 'f': text += QLatin1Char('\f'); break;
                case 'n': text += QLatin1Char('\n'); break;
                case 'r': text += QLatin1Char('\r'); break;
                case 't': text += QLatin1Char('\t'); break;
                case 'u': {
                    char16_t unit = 0;
                    if (!readHex4(unit)) return false;
                    if (QChar::isHighSurrogate(unit)) {
                        char16_t low = 0;
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
                        m_p += 2;
                        if (!readHex4(low) || !QChar::isLowSurrogate(low)) return false;
                        text += QChar(unit);
                        text += QChar(low);
                    } else if (QChar::isLowSurrogate(unit)) {
                        return false;
                    } else {
                        text += QChar(unit);
                    }
                    break;
                }
                default:
                    return false;
                }
                continue;
            }
            // A run of plain characters up to the next quote or backslash.
            const char* run = m_p;
            while (m_p < m_end) {
                const auto d = static_cast<unsigned char>(*m_p);
                if (d == '"' || d == '\\') break;
                if (d < 0x20) return false;
                if (d >= 0x80) {
                    if (!skipUtf8Sequence()) return false;
                    continue;
                }
                ++m_p;
            }
            text += QString::fromUtf8(run, m_p - run);
        }
        return false;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // The power of ten of a well-formed number's first significant digit (its sign
    // is all that matters: only called for numbers out of the double range).
    static long long decimalMagnitude(const char* s, const char* e)
    {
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
            while (s < e && *s == '0' && !seenNonZero) { ++leadingFractionZeros; ++s; }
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

    bool number(QVariant& out)
    {
        const char* start = m_p;
        if (m_p < m_end && *m_p == '-') ++m_p;
        if (m_p >= m_end) return false;
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p < m_end && isDigit(*m_p)) ++m_p;
        } else {
            return false;
        }
        bool integral = true;
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p >= m_end || !isDigit(*m_p)) return false;
            while (m_p < m_end && isDigit(*m_p)) ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p >= m_end || !isDigit(*m_p)) return false;
            while (m_p < m_end && isDigit(*m_p)) ++m_p;
        }
        if (integral) {
            long long n = 0;
            const auto r = std::from_chars(start, m_p, n);
            if (r.ec == std::errc() && r.ptr == m_p) {
                out = QVariant(qlonglong(n));
                return true;
            }
            // Too large for an integer: read as a double like any other number.
        }
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        if (r.ec == std::errc::result_out_of_range) {
            if (decimalMagnitude(start, m_p) > 0) return false; // overflow: no finite number
            d = *start == '-' ? -0.0 : 0.0;                      // underflow: as good as zero
        } else if (r.ec != std::errc() || r.ptr != m_p || !std::isfinite(d)) {
            return false;
        }
        // A whole number written with a fraction or exponent is still an integer (as Qt reads it).
        if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            out = QVariant(qlonglong(d));
            return true;
        }
        out = QVariant(d);
        return true;
    }

    const char* m_p;
    const char* m_end;
    std::unordered_map<std::string_view, QString> m_shared;
};

} // namespace

std::optional<QVariant> JsonReader::readContainer(const QByteArray& body)
{
    QVariant out;
    Parser parser(body.constData(), body.constData() + body.size());
    if (!parser.document(out)) return std::nullopt;
    return out;
}

} // namespace rwa
