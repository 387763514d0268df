#pragma once
// The daily proposals: root of the first tab (TabProposals). Created by class
// name from the bundle's tab list. While on view the app-wide screen code is 0;
// it follows the reachability of the network while it is the screen on view.
#include "platform/views/ViewController.h"

namespace rwa {

class DatingController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 0;

    explicit DatingController(QObject* parent = nullptr);
    ~DatingController() override;

public slots:
    // "AFNetworkisConnectionAvailableZero": the network came or went while this tab is
    // on view (AppDelegate::AFNetWork tells which); the no-network banner follows it
    // once the proposals list is on the screen.
    void networkStatusChanged();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa
