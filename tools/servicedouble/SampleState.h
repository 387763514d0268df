// The areas' states as JSON, for the world file (SampleWorldFile.h): small readers and
// writers every area's save and load share. Readers take whatever a file holds: a
// missing or mistyped value reads as empty or 0.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace rwa::dbl::state {

inline QJsonValue put(const std::string& s)
{
    return QString::fromStdString(s);
}
inline std::string text(const QJsonValue& v)
{
    return v.toString().toStdString();
}
inline long long integer(const QJsonValue& v)
{
    return v.isDouble() ? static_cast<long long>(v.toDouble()) : 0;
}

inline QJsonArray putTexts(const std::vector<std::string>& list)
{
    QJsonArray a;
    for (const std::string& s : list) a.append(put(s));
    return a;
}
inline std::vector<std::string> texts(const QJsonValue& v)
{
    std::vector<std::string> out;
    for (const QJsonValue& e : v.toArray()) out.push_back(text(e));
    return out;
}

// Pairs of numbers, as [[a, b], ...].
template <class Pairs>
QJsonArray putPairs(const Pairs& pairs)
{
    QJsonArray a;
    for (const auto& [x, y] : pairs) a.append(QJsonArray{static_cast<qint64>(x), static_cast<qint64>(y)});
    return a;
}
inline std::vector<std::pair<long long, long long>> pairs(const QJsonValue& v)
{
    std::vector<std::pair<long long, long long>> out;
    for (const QJsonValue& e : v.toArray()) out.emplace_back(integer(e.toArray().at(0)), integer(e.toArray().at(1)));
    return out;
}

// A map keyed by member id, as an object keyed by the id's digits.
inline QString key(long long id)
{
    return QString::number(id);
}
inline long long idOf(const QString& key)
{
    bool ok = false;
    const long long id = key.toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace rwa::dbl::state
