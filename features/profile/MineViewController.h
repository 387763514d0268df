#pragma once
// The "我的" tab: root of the fifth tab (TabMine). Created by class name from the
// bundle's tab list. While on view the app-wide screen code is 4.
#include "platform/views/ViewController.h"

namespace rwa {

class MineViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 4;

    explicit MineViewController(QObject* parent = nullptr);
    ~MineViewController() override;

public slots:
    // "passCallView": the member's own data changed; the tab reloads it.
    void passCallView();
    // Reloads the own data and the menu.
    void LoadDateShare();
    // "activitiControll": when AppDelegate::activitiChange is set, the activities list
    // opens and the flag is cleared.
    void activitiControll();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa
