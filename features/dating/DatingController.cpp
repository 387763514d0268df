#include "features/dating/DatingController.h"

#include "app/AppDelegate.h"
#include "app/TabIndex.h"
#include "platform/NotificationCenter.h"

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
    AppDelegate::shared()->AFNetWorkNumber = kScreenCode;
}

void DatingController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppDelegate::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void DatingController::networkStatusChanged() {}

} // namespace rwa
