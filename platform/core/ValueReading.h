#pragma once
// Readings of loosely typed values (reply values, stored defaults) the way the
// rest of the app expects them:
//  - describe(): the "%@" text of a value: a text unchanged, a number in
//    decimal, a boolean as 1/0, and "(null)" for an absent or null value.
//  - readInteger(): a number's integer part; a text's leading decimal digits
//    (after leading spaces and a sign), 0 when there are none.
//  - readCount(): readInteger() held to 0..kMaxCount, for counts (badges, dates,
//    invitations left) that are added up or stepped: no sum of them can overflow.
//  - readBool(): a number is true when not zero; a text is true when, after
//    leading spaces, a sign and leading zeros, its first character is
//    "Y", "y", "T", "t" or a digit 1 to 9.
#include <QString>
#include <QVariant>

namespace rwa {

bool isAbsent(const QVariant& v); // invalid or null
bool isText(const QVariant& v);
bool isNumber(const QVariant& v); // integers, reals and booleans
bool isDictionary(const QVariant& v);
bool isList(const QVariant& v);

QString describe(const QVariant& v);
// A text as it is, a number as describe() writes it; empty for anything else (absent,
// null, a dictionary, a list).
QString textOf(const QVariant& v);
qint64 readInteger(const QVariant& v);
qint64 readInteger(const QString& s);
inline constexpr qint64 kMaxCount = 99999;
qint64 readCount(const QVariant& v);
qint64 readCount(const QString& s);
qint64 clampCount(qint64 value);
bool readBool(const QVariant& v);
bool readBool(const QString& s);

} // namespace rwa
