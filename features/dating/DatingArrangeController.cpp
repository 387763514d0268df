#include "features/dating/DatingArrangeController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

DatingArrangeController::DatingArrangeController(QObject* parent) : ViewController(parent)
{
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("networkViewcontroller"), [this](const Notification&) { networkViewcontroller(); });
    nc.addObserver(this, QStringLiteral("buyfresh"), [this](const Notification&) { buyfresh(); });
    nc.addObserver(this, QStringLiteral("networkDidReceiveMessagechange"),
                   [this](const Notification&) { networkDidReceiveMessagechange(); });
}

DatingArrangeController::~DatingArrangeController() = default;

void DatingArrangeController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("AFNetworkisConnectionAvailableOne"),
                                                    [this](const Notification&) { networkStatusChanged(); });
}

void DatingArrangeController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState* app = AppState::shared();
    app->AFNetWorkNumber = kScreenCode;
    app->isDating = true;
}

void DatingArrangeController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState* app = AppState::shared();
    app->AFNetWorkNumber = ScreenCodeNone;
    app->isDating = false;
}

void DatingArrangeController::networkViewcontroller() {}

void DatingArrangeController::buyfresh() {}

void DatingArrangeController::networkDidReceiveMessagechange()
{
    AppState* app = AppState::shared();
    m_segmentBadges = {app->change1, app->change2};
}

void DatingArrangeController::networkStatusChanged() {}

} // namespace rwa
