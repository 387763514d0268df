#pragma once
// The date texts of the messages screens, and the order of the messages tab.
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

namespace rwa::messageDates {

// The form of the rows' dates, "yyyy-MM-dd HH:mm:ss".
QString rowFormat();
// The placeholder date of a row without events, blanked after sorting.
QString placeholderDate();
constexpr qint64 kNearSeconds = 43200; // 12 hours

// The time the screens measure from (the wall clock; tests and scenes may pin it).
QDateTime now();
void setNowOverride(const QDateTime& pinned); // invalid: back to the wall clock

// Seconds between `date` (in the rows' form) and now, whole and without sign; 0 when
// the text does not read as a date.
qint64 formateDate(const QString& date);

// The messages tab's date line: "M-dd" when more than 12 hours away, else "H:mm";
// empty when the text does not read as a date.
QString rowDateText(const QString& date);
// The notices' date line: "M月dd日" when more than 12 hours away, else "HH:mm".
QString noticeDateText(const QString& date);
// The like and visitor lists' time line: `text` read in `fromFormat` and written as
// "yyyy-MM-dd HH:mm"; empty when it does not read.
QString formateDate(const QString& text, const QString& fromFormat);

// The order the messages tab gives its rows, by their keys: for every position i from
// the second on and every earlier position j in order, the rows at i and j change
// places when the key at i is smaller. The result ascends by key; among equal keys
// the first of a run moves behind the others whenever a smaller key is put in front.
// Returns the permutation (new position -> old position). Runs in about n log n for
// rows that are mostly in order already.
std::vector<int> exchangeSortOrder(std::vector<qint64> keys);

} // namespace rwa::messageDates
