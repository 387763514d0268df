/*
 * Hands pictures to the listeners only between start() and stop(), and counts only the calls that
 * change the running state.
 */
#include "platform/kits/CameraDriver.h"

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

CameraSource* CameraDriver::defaultVideoDevice(QObject* owner)
{
    if (!m_present) return nullptr;
    auto* camera = new FrameFeedCamera(owner);
    // Copied at creation, so a later setUsable() leaves the cameras already handed out unchanged.
    camera->setAvailable(m_usable);
    m_last = camera;
    return camera;
}

} // namespace rwa
