#include "features/dating/DatingConfirmController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

DatingConfirmController::DatingConfirmController(QObject* parent) : ViewController(parent)
{
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("networkFreshbage"), [this](const Notification&) { networkFreshbage(); });
    nc.addObserver(this, QStringLiteral("ConfirmViewcontroller"), [this](const Notification&) { ConfirmViewcontroller(); });
}

DatingConfirmController::~DatingConfirmController() = default;

void DatingConfirmController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("AFNetworkisConnectionAvailableTwo"),
                                                    [this](const Notification&) { networkStatusChanged(); });
}

void DatingConfirmController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState* app = AppState::shared();
    app->AFNetWorkNumber = kScreenCode;
    app->isConfirm = true;
}

void DatingConfirmController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState* app = AppState::shared();
    app->AFNetWorkNumber = ScreenCodeNone;
    app->isConfirm = false;
}

void DatingConfirmController::networkFreshbage()
{
    AppState* app = AppState::shared();
    m_segmentBadges = {app->change3, app->change4};
}

void DatingConfirmController::ConfirmViewcontroller() {}

void DatingConfirmController::networkStatusChanged() {}

} // namespace rwa
