/*
 * Gives callers one camera provider, the installed one or else a LocalCamera made on first use and
 * never deleted, which gets its video sources from SystemCamera.
 */
#include "platform/kits/Camera.h"

#include "platform/kits/SystemCamera.h"

namespace rwa {

namespace {
Camera* g_installed = nullptr;
}

Camera& Camera::shared()
{
    return g_installed ? *g_installed : LocalCamera::instance();
}

void Camera::install(Camera* impl)
{
    g_installed = impl;
}

LocalCamera& LocalCamera::instance()
{
    static LocalCamera* camera = new LocalCamera();
    return *camera;
}

CameraSource* LocalCamera::defaultVideoDevice(QObject* owner)
{
    return SystemCamera::createDefault(owner); // nullptr when the machine has no camera
}

} // namespace rwa
