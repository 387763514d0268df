#pragma once
// The partner restaurants ("餐厅展示"), grouped by region: one section per region
// headed by its name (no header for a region without restaurants), a row per
// restaurant that opens its screen. Reached from the "我的" tab by class name.
#include "features/dating/RestaurantModel.h"
#include "foundation/models/HobbyModel.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>

namespace rwa {

class RestaurantViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 108;

    explicit RestaurantViewController(QObject* parent = nullptr);
    ~RestaurantViewController() override;

    TableView* tableview() const { return m_table; }
    const QList<HobbyModel>& data() const { return m_data; }
    const QList<QList<RestaurantModel>>& dataSource() const { return m_dataSource; }

    // TableViewDataSource / TableViewDelegate
    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath&) override { return kRowHeight; }
    double heightForHeader(TableView&, int section) override;
    double heightForFooter(TableView&, int) override { return 0.001; }
    QWidget* viewForHeader(TableView&, int section) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    void loadData();
    void handleReply(const QVariant& reply);

    QPointer<TableView> m_table;
    QList<HobbyModel> m_data;
    QList<QList<RestaurantModel>> m_dataSource;
};

} // namespace rwa
