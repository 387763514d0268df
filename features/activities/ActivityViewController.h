#pragma once
// The activities list ("珂维活动"), page by page: a pull-down asks for page 1 and
// empties the list at once, a pull-up asks for the page after `pageIndex`; every
// entry of a reply's "activity" is appended. A reply whose "activity" is no list is a
// failed load: the rows stay as they are. A row, or its button, opens the activity's
// detail.
//
// Coming on screen while AppState's activitiChange is set (an activity push, a tap
// on the launch advertisement) shows the navigation bar and clears the flag.
#include "features/activities/ActivityObj.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QVariant>

namespace rwa {

class ActivityViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ActivityViewController(QObject* parent = nullptr);
    ~ActivityViewController() override;

    static QString screenTitle() { return QStringLiteral("珂维活动"); }

    QList<ActivityObj>& currentActivityArr() { return m_currentActivityArr; }
    const QList<ActivityObj>& currentActivityArr() const { return m_currentActivityArr; }
    qint64 pageIndex = 0;

    TableView* tableView() const { return m_tableView; }
    // Replies handled so far, loaded or failed (for waiting on a page).
    int repliesHandled() const { return m_replies; }

    void headerRereshing();
    void footerRereshing();
    void loadData();
    void applyReply(const QVariant& reply);
    // Opens the detail of a row (a row tap or its button).
    void openDetail(int row);

    int numberOfRows(TableView&, int) override { return int(m_currentActivityArr.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView& table, const IndexPath& path) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QList<ActivityObj> m_currentActivityArr;
    QPointer<TableView> m_tableView;
    int m_replies = 0;
};

} // namespace rwa
