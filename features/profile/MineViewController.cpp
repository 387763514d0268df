#include "features/profile/MineViewController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"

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
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void MineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void MineViewController::passCallView() { LoadDateShare(); }

void MineViewController::LoadDateShare() {}

void MineViewController::activitiControll()
{
    AppState* app = AppState::shared();
    if (!app->activitiChange) return;
    app->activitiChange = false;
}

} // namespace rwa
