#include "features/profile/MineViewController.h"

#include "app/AppDelegate.h"
#include "app/TabIndex.h"
#include "platform/NotificationCenter.h"

namespace rwa {

MineViewController::MineViewController(QObject* parent) : ViewController(parent)
{
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("passCallView"), [this](const Notification&) { passCallView(); });
    nc.addObserver(this, QStringLiteral("activitiControll"), [this](const Notification&) { activitiControll(); });
}

MineViewController::~MineViewController() = default;

void MineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppDelegate::shared()->AFNetWorkNumber = kScreenCode;
}

void MineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppDelegate::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void MineViewController::passCallView() { LoadDateShare(); }

void MineViewController::LoadDateShare() {}

void MineViewController::activitiControll()
{
    AppDelegate* app = AppDelegate::shared();
    if (!app->activitiChange) return;
    app->activitiChange = false;
}

} // namespace rwa
