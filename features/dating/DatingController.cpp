#include "features/dating/DatingController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

DatingController::DatingController(QObject* parent) : ViewController(parent) {}

DatingController::~DatingController() = default;

void DatingController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("AFNetworkisConnectionAvailableZero"),
                                                    [this](const Notification&) { networkStatusChanged(); });
}

void DatingController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void DatingController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void DatingController::networkStatusChanged() {}

} // namespace rwa
