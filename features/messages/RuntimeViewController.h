#pragma once
// "最近来访": the members who visited the member's profile ("ShowType" 2).
#include "features/messages/ZanListViewController.h"

namespace rwa {

class RuntimeViewController : public ZanListViewController {
    Q_OBJECT
public:
    explicit RuntimeViewController(QObject* parent = nullptr) : ZanListViewController(parent)
    {
        setObjectName(QStringLiteral("RuntimeViewController"));
    }

    int showType() const override { return 2; }
    QString emptyHint() const override;
    QString actionLine(const messageModel& row) const override;

protected:
    TableViewCell* makeCell() const override;
    void fillCell(TableViewCell* cell, const messageModel& row) const override;
};

} // namespace rwa
