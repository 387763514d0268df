#include "platform/kits/PushKitDriver.h"

namespace rwa {

void PushKitDriver::handleRemoteNotification(const QVariantMap& userInfo)
{
    LocalPushKit::handleRemoteNotification(userInfo);
    m_handled << userInfo;
}

} // namespace rwa
