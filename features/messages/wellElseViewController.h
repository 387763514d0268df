#pragma once
// "谁赞过图片": the members who liked one of the member's photos ("ShowType" 1).
#include "features/messages/ZanListViewController.h"

namespace rwa {

class wellElseViewController : public ZanListViewController {
    Q_OBJECT
public:
    explicit wellElseViewController(QObject* parent = nullptr) : ZanListViewController(parent)
    {
        setObjectName(QStringLiteral("wellElseViewController"));
    }

    int showType() const override { return 1; }
    QString emptyHint() const override;
    QString actionLine(const messageModel& row) const override;

protected:
    TableViewCell* makeCell() const override;
    void fillCell(TableViewCell* cell, const messageModel& row) const override;
};

} // namespace rwa
