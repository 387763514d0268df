/*
 * Supplies what the profile-likes list needs beyond its base class: the empty hint, the cells and
 * an action line built from the row's name.
 */
#include "features/messages/wellMiViewController.h"

#include "features/messages/wellMiTableViewCell.h"
#include "foundation/ui/EmptyStatePanel.h"

namespace rwa {

QString wellMiViewController::emptyHint() const
{
    return EmptyStatePanel::hintWhoLikedProfile();
}

QString wellMiViewController::actionLine(const messageModel& row) const
{
    Q_UNUSED(row);
    return QStringLiteral("%1 赞了你").arg(row.DisplayName);
}

TableViewCell* wellMiViewController::makeCell() const
{
    return new wellMiTableViewCell(QStringLiteral("cell"));
}

void wellMiViewController::fillCell(TableViewCell* cell, const messageModel& row) const
{
    auto* c = static_cast<wellMiTableViewCell*>(cell);
    c->sharedSneaker(row);
    // sharedSneaker does not touch this label, so without this line a reused cell would show the
    // previous row's name.
    c->wellMiIdLabel()->setText(actionLine(row));
}

} // namespace rwa
