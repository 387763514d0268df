/*
 * Reduces a QVariant of unknown type to text, an integer, a count or a boolean, with a fixed
 * fallback where the value does not fit. The type tests steer the readings: readInteger and
 * readBool rule out absent values, pass texts to their QString overloads, then convert numbers,
 * and anything else gives 0 or false. No state is kept between calls.
 */
#include "platform/core/ValueReading.h"

#include <algorithm>

#include <QLocale>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <limits>

namespace rwa {

bool isAbsent(const QVariant& v)
{
    // A null text still counts as present, whereas a null byte array counts as absent.
    return !v.isValid() || (v.isNull() && v.typeId() != QMetaType::QString);
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isDictionary(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash;
}

bool isList(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

static QString numberText(const QVariant& v)
{
    // Booleans go first because toString() would give "true" or "false".
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // Below 9.0e15, which is under 2^53, a whole double converts to qint64 exactly and prints
        // as plain digits: 3.0 gives "3".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
        // Shortest text that reads back as the same value (0.1, not 0.10000000000000001).
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

QString describe(const QVariant& v)
{
    // Null texts, byte arrays included, pass this test and come out empty, not as "(null)".
    if (!v.isValid() || (v.isNull() && !isText(v))) return QStringLiteral("(null)");
    if (isText(v)) return v.toString();
    if (isNumber(v)) return numberText(v);
    return v.toString();
}

QString textOf(const QVariant& v)
{
    if (isText(v) || isNumber(v)) return describe(v);
    return QString();
}

qint64 readInteger(const QString& s)
{
    int i = 0;
    const int n = s.size();
    while (i < n && s.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool overflow = false;
    while (i < n && s.at(i) >= u'0' && s.at(i) <= u'9') {
        const int digit = s.at(i).unicode() - u'0';
        // Checked before multiplying, since signed overflow is undefined. After 922337203685477580
        // a 7 still fits, as (max - 7) / 10 equals that value; an 8 lowers the limit by one and
        // ends the loop.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + digit;
        ++i;
    }
    if (overflow) return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -value : value;
}

qint64 readInteger(const QVariant& v)
{
    if (isAbsent(v)) return 0;
    if (isText(v)) return readInteger(v.toString());
    if (isNumber(v)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d)) return 0;
            // Both limits lie just inside the qint64 range (about 9.22e18), because casting a
            // double from outside it is undefined.
            if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
            if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
            return qint64(d);
        }
        return v.toLongLong();
    }
    return 0;
}

qint64 clampCount(qint64 value)
{
    return std::clamp<qint64>(value, 0, kMaxCount);
}
qint64 readCount(const QVariant& v)
{
    return clampCount(readInteger(v));
}
qint64 readCount(const QString& s)
{
    return clampCount(readInteger(s));
}

bool readBool(const QString& s)
{
    int i = 0;
    const int n = s.size();
    while (i < n && s.at(i).isSpace()) ++i;
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) ++i;
    while (i < n && s.at(i) == u'0') ++i;
    // Zeros alone end here, so "000" is false; "007" goes on to its 7 and is true. "0.5" stops at
    // the point and is false, though the number 0.5 is true.
    if (i >= n) return false;
    const QChar c = s.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

bool readBool(const QVariant& v)
{
    if (isAbsent(v)) return false;
    if (isText(v)) return readBool(v.toString());
    if (isNumber(v)) {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return v.toDouble() != 0.0;
        return v.toLongLong() != 0;
    }
    return false;
}

} // namespace rwa
