#pragma once
// One list of the date arrangement screen as it shows it: the records in their order,
// the numbers of the records it holds and how many received invitations lead it. A
// later page is taken in the time of the page, whatever the list's length: a record
// shown already is found among the numbers, and the leading count goes on from where
// the list ended.
#include "foundation/models/DatingPage.h"

#include <QList>
#include <QSet>

namespace rwa {

class ArrangementList {
public:
    ArrangementList() = default;
    ArrangementList(ArrangementList&&) noexcept = default;
    ArrangementList& operator=(ArrangementList&&) noexcept = default;
    ArrangementList(const ArrangementList&) = delete;
    ArrangementList& operator=(const ArrangementList&) = delete;
    // A long list is torn down on a worker, not on the thread that drops it.
    ~ArrangementList();

    const QList<DatingRecord>& rows() const { return m_rows; }
    // How many received invitations lead the rows.
    qsizetype leadingReceived() const { return m_leading; }

    // The first page: its rows, as read, become the list (numbers and leading count with
    // them, read on the worker). What the list held is torn down on a worker.
    void replace(DatingPage& page);
    // A later page: its records the list holds no record of yet go to the end in their
    // order (a record without a number always does); the others are dropped, also a
    // record the page itself repeats.
    void append(QList<DatingRecord>& rows);
    // Takes out `record` and every record with its number.
    void remove(const DatingRecord& record);

private:
    QList<DatingRecord> m_rows;
    QSet<qint64> m_numbers;
    qsizetype m_leading = 0;
};

} // namespace rwa
