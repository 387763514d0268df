/*
 * Supplies what the photo-likes list needs beyond its base class: the empty hint, the cells and
 * their filling.
 */
#include "features/messages/wellElseViewController.h"

#include "features/messages/wellElseTableViewCell.h"
#include "foundation/ui/EmptyStatePanel.h"

namespace rwa {

QString wellElseViewController::emptyHint() const
{
    return EmptyStatePanel::hintWhoLikedPhotos();
}

QString wellElseViewController::actionLine(const messageModel& row) const
{
    // Empty because the cell writes its own fixed line in sharedSneaker.
    Q_UNUSED(row);
    return QString();
}

TableViewCell* wellElseViewController::makeCell() const
{
    return new wellElseTableViewCell(QStringLiteral("cell"));
}

void wellElseViewController::fillCell(TableViewCell* cell, const messageModel& row) const
{
    // The cast relies on makeCell creating this type.
    auto* c = static_cast<wellElseTableViewCell*>(cell);
    c->sharedSneaker(row);
}

} // namespace rwa
