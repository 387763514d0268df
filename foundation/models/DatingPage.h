#pragma once
// One page of an arrangement list reply read into records. Reading touches nothing
// but the reply, so it runs on a worker; the screen takes the finished page on the
// main thread in one step.
#include "foundation/models/DatingModel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace rwa {

struct DatingPage {
    enum class Kind {
        Nothing,    // no reply value at all (or a null): nothing to do
        WrongShape, // no object, or something other than a list under the key
        Rows,       // the rows (none when the key is absent)
    };
    Kind kind = Kind::Nothing;
    QList<DatingRecord> rows;
    // How many received invitations lead the rows (the pending list shows them apart).
    qsizetype leadingReceived = 0;
    // The record numbers ("DatingNo") among the rows, 0 left out: a list that takes the
    // page keeps them to tell a record it shows already.
    QSet<qint64> numbers;

    // Room for as many rows and numbers again, made where the page is read: a list that
    // takes this page as its first then takes the pages after it without growing (moving
    // every row, hashing every number again) on the main thread.
    void makeRoomForLaterPages();
};

DatingPage datingPageFrom(const QVariant& reply, const QString& rowsKey);
// Whether `r` is an invitation the member received (the pending list shows them first).
inline bool isReceivedInvitation(const DatingRecord& r)
{
    return r && r->DatingType == 2;
}
// How many records at the head of `rows` are received invitations.
qsizetype leadingReceivedCount(const QList<DatingRecord>& rows);

} // namespace rwa
