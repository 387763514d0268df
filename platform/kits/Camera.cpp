#include "platform/kits/Camera.h"

#include "platform/kits/SystemCamera.h"

namespace rwa {

void FrameFeedCamera::start()
{
    if (!m_available || m_running) return;
    m_running = true;
    ++m_starts;
}

void FrameFeedCamera::stop()
{
    if (!m_running) return;
    m_running = false;
    ++m_stops;
}

bool FrameFeedCamera::feed(const QImage& frame)
{
    if (!m_running || frame.isNull()) return false;
    emit frameAvailable(frame);
    return true;
}

Camera::Provider& Camera::provider()
{
    static Provider p;
    return p;
}

CameraSource* Camera::defaultVideoDevice(QObject* owner)
{
    if (provider()) return provider()(owner);
    return SystemCamera::createDefault(owner); // nullptr when the machine has no camera
}

void Camera::setDeviceProvider(Provider p) { provider() = std::move(p); }

} // namespace rwa
