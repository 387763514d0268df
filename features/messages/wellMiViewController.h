/*
 * Declares what sets this list apart from its base class: the show type, the texts and the cells.
 */
#pragma once
// "谁赞过我": the members who liked the member's profile ("ShowType" 0).
#include "features/messages/ZanListViewController.h"

namespace rwa {

class wellMiViewController : public ZanListViewController {
    Q_OBJECT
public:
    explicit wellMiViewController(QObject* parent = nullptr) : ZanListViewController(parent)
    {
        setObjectName(QStringLiteral("wellMiViewController"));
    }

    int showType() const override { return 0; }
    QString emptyHint() const override;
    QString actionLine(const messageModel& row) const override;

protected:
    // Goes together with fillCell, which casts to the type created here; change both at once.
    TableViewCell* makeCell() const override;
    void fillCell(TableViewCell* cell, const messageModel& row) const override;
};

} // namespace rwa
