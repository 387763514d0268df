#pragma once
// The own hobbies (`index` other than 0, "业余爱好") or favourite sports (`index` 0,
// "喜欢的体育运动"): the service's options with the member's earlier choice ticked;
// the edit item saves the ticked set. The edit item is live only once the options
// came as a non-empty list; a save counts as done only on "Status" true.
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/models/HobbyModel.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {

class HobbyViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit HobbyViewController(QObject* parent = nullptr);
    ~HobbyViewController() override;

    qint64 index = 1;

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    QList<HobbyModel> titledata() const { return m_titledata; }
    QStringList IconArray() const { return m_IconArray; }
    QStringList MemberInterest() const { return m_MemberInterest; }
    bool loaded() const { return m_loaded; }
    // "LikeSports" for index 0, else "Interest".
    QString setCode() const;

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath&) override { return 50; }
    void didSelectRow(TableView&, const IndexPath&) override;

public slots:
    void loadData();
    void Modify() override;
    void getData1();

protected:
    void viewDidLoad() override;

private:
    static QString entryOf(const HobbyModel& m);

    QPointer<TableView> m_tableview;
    QList<HobbyModel> m_titledata;
    QStringList m_IconArray;
    QStringList m_MemberInterest;
    bool m_loaded = false;
};

} // namespace rwa
