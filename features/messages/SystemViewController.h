#pragma once
// "系统通知": the service's notices to the member, one row each with the sender's
// avatar and name, the text and the time. A tap expands the row in place to show the
// whole text; tapping it again collapses it, tapping another row moves the
// expansion there. The list loads once, when the view is made.
#include "features/messages/systemModel.h"
#include "foundation/ui/BarItems.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

namespace rwa {


class SystemViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit SystemViewController(QObject* parent = nullptr);
    ~SystemViewController() override;

    const QList<systemModel>& notices() const { return array; }
    TableView* tableView() const { return m_tableView; }
    EmptyStatePanel* view1() const { return m_view1; }
    QPushButton* backBBI();
    int onceNumber() const { return m_onceNumber; }
    // How many replies arrived (bad ones included).
    int replies() const { return m_replies; }

    void loadData();
    void applyReply(const QVariant& reply);

    int numberOfRows(TableView&, int) override { return int(array.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath& path) override;
    void didSelectRow(TableView& table, const IndexPath& path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    QString pageName() const;

    QList<systemModel> array;
    QPointer<TableView> m_tableView;
    QPointer<EmptyStatePanel> m_view1;
    BarItemHolder<> m_backBBI;
    int m_onceNumber = 0;
    bool m_expanded = false;
    int m_replies = 0;
};

} // namespace rwa
