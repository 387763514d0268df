#include "features/messages/RuntimeViewController.h"

#include "features/messages/wellMiTableViewCell.h"
#include "foundation/ui/EmptyStatePanel.h"

namespace rwa {

QString RuntimeViewController::emptyHint() const
{
    return EmptyStatePanel::hintVisitors();
}

QString RuntimeViewController::actionLine(const messageModel& row) const
{
    Q_UNUSED(row);
    return QStringLiteral("%1 访问过你").arg(row.DisplayName);
}

TableViewCell* RuntimeViewController::makeCell() const
{
    return new wellMiTableViewCell(QStringLiteral("cell"));
}

void RuntimeViewController::fillCell(TableViewCell* cell, const messageModel& row) const
{
    auto* c = static_cast<wellMiTableViewCell*>(cell);
    c->sharedSneaker(row);
    c->wellMiIdLabel()->setText(actionLine(row));
}

} // namespace rwa
