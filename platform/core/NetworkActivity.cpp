/*
 * Keeps one shared on/off flag: every show request is counted, but changed is emitted only when
 * the flag flips.
 */
#include "platform/core/NetworkActivity.h"

namespace rwa {

NetworkActivity& NetworkActivity::shared()
{
    static NetworkActivity* n = new NetworkActivity();
    return *n;
}

void NetworkActivity::setNetworkActivityIndicatorVisible(bool visible)
{
    if (visible) ++m_onCount;
    if (visible == m_visible) return;
    m_visible = visible;
    emit changed(visible);
}

} // namespace rwa
