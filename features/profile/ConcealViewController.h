#pragma once
// "隐私设定": who may see the own profile, one of three levels. The higher levels
// open with enough verified photos ("PhotoCount": 3 for "中级设置", 5 for
// "高级设置"); a tip leads to the photo album. The edit item saves the chosen level;
// it is live only once a level is known, and a save counts as done only on "Status" true.
#include "features/profile/ConcealCell.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>

namespace rwa {

class ConcealViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit ConcealViewController(QObject* parent = nullptr);
    ~ConcealViewController() override;

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    qint64 PhotoCount() const { return m_PhotoCount; }
    QString PrivateLevel() const { return m_PrivateLevel; }
    bool isShow() const { return m_isShow; }
    QList<ConcealModel> array() const { return m_array; }
    // Whether the level of a section (1 to 3) may be chosen with the photos there are.
    bool isAvailable(int section) const;
    // The tip's upload button once the tip is built.
    QPushButton* uploadButton() const { return m_uploadButton; }

    int numberOfSections(TableView&) override { return int(m_array.size()); }
    int numberOfRows(TableView&, int) override { return 1; }
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath& path) override { return path.section == 0 ? 0.001 : 50; }
    double heightForHeader(TableView&, int) override { return 0.001; }
    double heightForFooter(TableView&, int section) override;
    QWidget* viewForFooter(TableView&, int section) override;
    void didSelectRow(TableView&, const IndexPath&) override;

public slots:
    void loadData();
    void Modify() override;
    void Certification();

protected:
    void viewDidLoad() override;

private:
    QPointer<TableView> m_tableview;
    QPointer<QPushButton> m_uploadButton;
    qint64 m_PhotoCount = 0;
    QString m_PrivateLevel;
    bool m_levelKnown = false;
    bool m_isShow = false;
    QList<ConcealModel> m_array;
};

} // namespace rwa
