#pragma once
// The five-tab bar: proposals, date arrangement, confirmed dates, messages and
// "我的", each in its own navigation stack; routes pushes and shows badge counts.
#include "app/AppDelegate.h"
#include "platform/TabBarControllerBase.h"

namespace rwa {

class TabBarController : public TabBarControllerBase, public AppJumeDelegate {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    void networkDidReceiveMessage111(const QVariantMap& userInfo) override;
    void networkDidReceiveMessage222(const QVariantMap& userInfo) override;
};

} // namespace rwa
