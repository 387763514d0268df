#include "features/activities/ActivityParViewController.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/HUDHelper.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

ActivityParViewController::ActivityParViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("活动支付"));
}

ActivityParViewController::~ActivityParViewController() = default;

void ActivityParViewController::handleResult(const QString& result, const QVariant& error,
                                             ViewController* currentViewController)
{
    Q_UNUSED(error);
    Q_UNUSED(currentViewController);
    AppState::shared()->payOnclick = false;
    if (result == QLatin1String("success")) {
        HUDHelper::showSuccess(QStringLiteral("支付成功"));
        NotificationCenter::defaultCenter().post(QStringLiteral("SystemMessageCount"), nullptr,
                                                 {{QStringLiteral("SystemMessageCount"), 1}});
    } else if (result == QLatin1String("cancel")) {
        HUDHelper::showSuccess(QStringLiteral("取消订单"));
    } else if (result == QLatin1String("fail")) {
        HUDHelper::showSuccess(QStringLiteral("支付失败"));
    }
}

} // namespace rwa
