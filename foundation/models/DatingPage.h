#pragma once
// One page of an arrangement list reply read into records. Reading touches nothing
// but the reply, so it runs on a worker; the screen takes the finished page on the
// main thread in one step.
#include "foundation/models/DatingModel.h"

#include <QList>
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
};

DatingPage datingPageFrom(const QVariant& reply, const QString& rowsKey);

} // namespace rwa
