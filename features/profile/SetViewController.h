#pragma once
// The settings list "设置": "账号管理" opens account management, "消息通知" the
// notification state, "退出登录" asks and logs the member out: the service hears of
// it ("/Member/LoginOut", sent with the session's token before it is cleared, and
// answered or not), the stored session is cleared at once and the login screen
// becomes the window's root.
#include "foundation/ui/OneBaseViewController.h"
#include "features/profile/SideCell.h"
#include "platform/views/TableView.h"

#include "foundation/ui/Alert.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {

class SetViewController : public OneBaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit SetViewController(QObject* parent = nullptr);
    ~SetViewController() override;

    TableView* tableView()
    {
        view();
        return m_tableview;
    }
    TableView* tableview() { return tableView(); }
    QStringList titledata() const { return m_titledata; }
    QStringList imagedata() const { return m_imagedata; }
    QStringList colordata() const { return m_colordata; }
    // The log-out question while it is on view.
    Alert* logoutAlert() const { return m_alert; }

    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

public slots:
    void loadData();
    // Logs the member out on this device and tells the service.
    void initData();

protected:
    void viewDidLoad() override;

private:
    void askLogout();

    QPointer<TableView> m_tableview;
    QStringList m_titledata, m_imagedata, m_colordata;
    QPointer<Alert> m_alert;
};

} // namespace rwa
