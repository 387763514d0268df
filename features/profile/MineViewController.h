#pragma once
// The "我的" tab: root of the fifth tab (TabMine). Created by class name from the
// bundle's tab list. While on view the app-wide screen code is 4.
//
// Header items (object names, tags): "identityItem" 104 (identity verification),
// "phoneItem" 105 (the phone check), "settingsItem" 106 (settings).
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

class MineViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 4;
    static constexpr int kIdentityItemTag = 104;
    static constexpr int kPhoneItemTag = 105;
    static constexpr int kSettingsItemTag = 106;

    explicit MineViewController(QObject* parent = nullptr);
    ~MineViewController() override;

    // The service's number from the own-data reply ("csTelephone").
    QString tell() const { return m_tell; }
    bool ownDataLoaded() const { return m_loaded; }
    QPushButton* headerItem(int tag);

public slots:
    // "passCallView": the member's own data changed; the tab reloads it.
    void passCallView();
    // Reloads the own data and the menu.
    void LoadDateShare();
    // "activitiControll": when AppDelegate::activitiChange is set, the activities list
    // opens and the flag is cleared.
    void activitiControll();
    // A header item was tapped.
    void headerItemTapped(int tag);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QString m_tell;
    bool m_loaded = false;
};

} // namespace rwa
