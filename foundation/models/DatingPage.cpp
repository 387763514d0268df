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
    if (!isAbsent(rows) && !isList(rows)) {
        page.kind = DatingPage::Kind::WrongShape;
        return page;
    }
    page.kind = DatingPage::Kind::Rows;
    page.rows = datingRecordsFrom(rows);
    return page;
}

} // namespace rwa
