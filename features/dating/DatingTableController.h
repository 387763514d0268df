#pragma once
// "失效的约会": the expired invitations of one arrangement list, each with
// "重新生效" to re-activate it. The opener sets `path` and `showListType` (empty for
// the list under consideration, "expired" for pending invitations, "PayExpired" for
// dates whose payment was awaited). Leaving after a re-activation posts "LoData",
// on which the arrangement screen reloads its list.
#include "features/dating/DatingArrangeCell.h"
#include "foundation/models/DatingModel.h"
#include "foundation/models/DatingPage.h"
#include "foundation/ui/BarItems.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

class EmptyStatePanel;

class DatingTableController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public DatingArrangeCellDategate {
    Q_OBJECT
public:
    static QString screenTitle() { return QStringLiteral("失效的约会"); }
    static QString tipText() { return QStringLiteral("以下是你或对方未及时处理而失效的约会"); }

    explicit DatingTableController(QObject* parent = nullptr);
    ~DatingTableController() override;

    QString path;
    QString showListType;

    const QList<DatingRecord>& reachArr() const { return m_reachArr; }
    int count() const { return m_count; }
    EmptyStatePanel* view1() const { return m_view1; }
    TableView* tableView() const { return m_tableView; }
    QPushButton* backBBI();
    // What the reply to the load request does.
    void applyLoadReply(const QVariant& reply);
    // The same with the reply read already (on a worker): its rows come over in one step.
    void applyPage(DatingPage& page);
    // The reply key of the rows: "ConsiderDating" or "Reach".
    QString rowsKey() const;

    bool answersEffect() const override { return true; }
    void effect(DatingArrangeCell* cell) override;

    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath& path) override;
    // Every row of a section is as high as its first.
    std::optional<std::vector<int>> rowHeightChanges(TableView&, int) override { return std::vector<int>{}; }
    void didSelectRow(TableView&, const IndexPath& path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadData();
    void createBgview();
    void goBackAction();
    bool considerList() const { return showListType.isEmpty(); }

    QPointer<TableView> m_tableView;
    QList<DatingRecord> m_reachArr;
    int m_count = 0;
    EmptyStatePanel* m_view1 = nullptr;
    BarItemHolder<> m_backBBI;
};

} // namespace rwa
