/*
 * Lets tests run the local push kit from a known start: reset returns base and own state to it,
 * and handled notifications are recorded after the base class has dealt with them.
 */
#include "platform/kits/PushKitDriver.h"

namespace rwa {

void PushKitDriver::reset()
{
    stopListening();
    m_types = 0;
    m_setUp = false;
    m_appKey.clear();
    m_channel.clear();
    m_production = false;
    m_deviceToken.clear();
    m_registrationId.clear();
    m_badge = 0;
    m_local.clear();
    m_launchNotification.clear();
    m_withholdToken = m_withholdId = false;
    m_handled.clear();
}

void PushKitDriver::handleRemoteNotification(const QVariantMap& userInfo)
{
    LocalPushKit::handleRemoteNotification(userInfo);
    m_handled << userInfo;
}

} // namespace rwa
