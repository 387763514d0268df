#include "features/messages/MessageDates.h"

#include <algorithm>
#include <cstdlib>

namespace rwa::messageDates {

namespace {
QDateTime& pinnedNow()
{
    static QDateTime pinned;
    return pinned;
}

QDateTime readRowDate(const QString& date)
{
    if (date.isEmpty()) return {};
    return QDateTime::fromString(date, rowFormat());
}

qint64 secondsAway(const QDateTime& t)
{
    return std::llabs(now().secsTo(t));
}
} // namespace

QString rowFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}
QString placeholderDate()
{
    return QStringLiteral("1900/01/01 00:00:00");
}

QDateTime now()
{
    return pinnedNow().isValid() ? pinnedNow() : QDateTime::currentDateTime();
}
void setNowOverride(const QDateTime& pinned)
{
    pinnedNow() = pinned;
}

qint64 formateDate(const QString& date)
{
    const QDateTime t = readRowDate(date);
    return t.isValid() ? secondsAway(t) : 0;
}

QString rowDateText(const QString& date)
{
    const QDateTime t = readRowDate(date);
    if (!t.isValid()) return QString();
    return t.toString(secondsAway(t) > kNearSeconds ? QStringLiteral("M-dd") : QStringLiteral("H:mm"));
}

QString noticeDateText(const QString& date)
{
    const QDateTime t = readRowDate(date);
    if (!t.isValid()) return QString();
    return t.toString(secondsAway(t) > kNearSeconds ? QStringLiteral("M月dd日") : QStringLiteral("HH:mm"));
}

QString formateDate(const QString& text, const QString& fromFormat)
{
    if (text.isEmpty()) return QString();
    const QDateTime t = QDateTime::fromString(text, fromFormat);
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

std::vector<int> exchangeSortOrder(std::vector<qint64> keys)
{
    const int n = int(keys.size());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    // After step i the first i + 1 places ascend. Step i swaps nothing before the first
    // place whose key is larger than the key at i; from there on the key carried in
    // place i is swapped with every larger key it meets, so it ends where it belongs
    // and each run of equal keys it passes sends its first row behind the run.
    for (int i = 1; i < n; ++i) {
        const qint64 x = keys[size_t(i)];
        const auto first = std::upper_bound(keys.begin(), keys.begin() + i, x);
        int j = int(first - keys.begin());
        for (; j < i; ++j) {
            if (keys[size_t(i)] < keys[size_t(j)]) {
                std::swap(keys[size_t(i)], keys[size_t(j)]);
                std::swap(order[size_t(i)], order[size_t(j)]);
            }
        }
    }
    return order;
}

} // namespace rwa::messageDates
