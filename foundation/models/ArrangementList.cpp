/*
 * Keeps three things in step: the rows, the set of their non-zero numbers and the count of
 * received invitations at the head. A first page is swapped in whole, later pages are filtered row
 * by row, and a removal recounts the head.
 */
#include "foundation/models/ArrangementList.h"

#include "foundation/models/MemberList.h"

namespace rwa {

ArrangementList::~ArrangementList()
{
    if (!m_rows.isEmpty()) releaseOffMainThread(std::move(m_rows));
    if (!m_numbers.isEmpty()) releaseOffMainThread(std::move(m_numbers));
}

void ArrangementList::replace(DatingPage& page)
{
    std::swap(m_rows, page.rows);
    std::swap(m_numbers, page.numbers);
    m_leading = page.leadingReceived;
    // After the swaps the page holds the list's former contents, so these are what the worker
    // frees.
    releaseOffMainThread(std::move(page.rows));
    releaseOffMainThread(std::move(page.numbers));
}

void ArrangementList::append(QList<DatingRecord>& rows)
{
    for (DatingRecord& r : rows) {
        if (r && r->DatingNo != 0) {
            const qsizetype before = m_numbers.size();
            m_numbers.insert(r->DatingNo);
            // An unchanged size means the number was there already; one insert both tests and
            // records it.
            if (m_numbers.size() == before) continue;
        }
        // The received invitations at the head go on while every row so far was one.
        if (m_leading == m_rows.size() && isReceivedInvitation(r)) ++m_leading;
        m_rows.append(std::move(r));
    }
    rows.clear();
}

void ArrangementList::remove(const DatingRecord& record)
{
    const qint64 number = record ? record->DatingNo : 0;
    m_rows.removeIf([&](const DatingRecord& r) { return r == record || (r && record && r->DatingNo == number); });
    if (number != 0) m_numbers.remove(number);
    // Counted afresh, since a removal can join two runs: with types 2, 1, 2 the count is 1, and
    // taking out the middle row makes it 2.
    m_leading = leadingReceivedCount(m_rows);
}

} // namespace rwa
