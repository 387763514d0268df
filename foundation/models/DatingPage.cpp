/*
 * Checks a reply's shape, reads its rows into records and works out the leading count and number
 * set that ArrangementList::replace takes over with them.
 */
#include "foundation/models/DatingPage.h"

#include "platform/core/ValueReading.h"

namespace rwa {

DatingPage datingPageFrom(const QVariant& reply, const QString& rowsKey)
{
    DatingPage page;
    if (!reply.isValid() || isAbsent(reply)) return page;
    if (!isDictionary(reply)) {
        page.kind = DatingPage::Kind::WrongShape;
        return page;
    }
    const QVariant rows = reply.toMap().value(rowsKey);
    // An absent key passes this test and ends as Kind::Rows with no rows.
    if (!isAbsent(rows) && !isList(rows)) {
        page.kind = DatingPage::Kind::WrongShape;
        return page;
    }
    page.kind = DatingPage::Kind::Rows;
    page.rows = datingRecordsFrom(rows);
    page.leadingReceived = leadingReceivedCount(page.rows);
    page.numbers.reserve(page.rows.size());
    for (const DatingRecord& r : page.rows)
        if (r && r->DatingNo != 0) page.numbers.insert(r->DatingNo);
    return page;
}

void DatingPage::makeRoomForLaterPages()
{
    // A page of 20 rows gets room for 40. Call it once the rows are read: on an empty page it
    // reserves nothing.
    rows.reserve(2 * rows.size());
    numbers.reserve(2 * numbers.size());
}

qsizetype leadingReceivedCount(const QList<DatingRecord>& rows)
{
    qsizetype n = 0;
    while (n < rows.size() && isReceivedInvitation(rows[n])) ++n;
    // Counting stops at the first other row: types 2, 2, 1, 2 give 2.
    return n;
}

} // namespace rwa
