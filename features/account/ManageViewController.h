#pragma once
// The menu "账号管理": password, display name, phone number, e-mail address and the
// contact ids. A row opens its edit screen.
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QStringList>

namespace rwa {

class ManageViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ManageViewController(QObject* parent = nullptr);
    ~ManageViewController() override;

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    const QStringList& data() const { return m_data; }

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    QPointer<TableView> m_tableview;
    QStringList m_data;
};

} // namespace rwa
