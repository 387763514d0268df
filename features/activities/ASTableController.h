#pragma once
// The articles of one information category under the category's picture strip. The
// category follows from the title ("如何使用APP" 2, "约会小技巧" 4, "成功故事" 5,
// "媒体报道" 8, "服务协议" 9), else it is what the opener set in `params`. A row
// opens its article in an information page.
#include "features/activities/AboutModel.h"
#include "features/activities/PVScrollCell.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace rwa {


class ASTableController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ASTableController(QObject* parent = nullptr);
    ~ASTableController() override;

    QString params;
    QList<AboutModel> data;
    QStringList imagedata;

    TableView* tableview() const { return m_tableview; }
    PVScrollCell* strip() const { return m_strip; }
    bool isLoaded() const { return m_loaded; }
    // The category a title stands for, or empty text.
    static QString categoryForTitle(const QString& title);

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView&, const IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    void load(const QVariant& reply);

    QPointer<TableView> m_tableview;
    QPointer<PVScrollCell> m_strip;
    bool m_loaded = false;
};

} // namespace rwa
