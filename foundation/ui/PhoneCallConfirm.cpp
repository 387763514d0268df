#include "foundation/ui/PhoneCallConfirm.h"

#include "foundation/ui/Alert.h"
#include "platform/kits/ExternalUrlKit.h"

namespace rwa {

QString PhoneCallConfirm::messageFor(const QString& number)
{
    return QStringLiteral("确定拨打 %1 吗？").arg(number);
}

Alert* PhoneCallConfirm::confirmCall(const QString& number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) return nullptr;
    auto* alert = new Alert(titleText(), messageFor(trimmed), nullptr, cancelTitle(), {callTitle()});
    alert->setObjectName(QStringLiteral("phoneCallConfirm"));
    alert->setClickBlock([trimmed](Alert*, qint64 index) {
        if (index == 1) ExternalUrlKit::shared().callPhone(trimmed);
    });
    alert->show();
    return alert;
}

} // namespace rwa
