#pragma once
// The settings menu "设置". Row 0, "账号管理", opens the account management menu.
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QStringList>

namespace rwa {

class SetViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit SetViewController(QObject* parent = nullptr);
    ~SetViewController() override;

    TableView* tableView() { view(); return m_table; }
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<TableView> m_table;
    QStringList m_rows;
};

} // namespace rwa
