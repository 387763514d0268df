/*
 * Forwards a camera source's calls to a backend resolved from the multimedia module at run time,
 * and emits the backend's frames as frameAvailable while it is running.
 */
#include "platform/kits/SystemCamera.h"

#include "platform/core/ModuleLoader.h"
#include "platform/kits/CameraBackend.h"
#include "platform/core/LogCategories.h"

#include <QPointer>
#include <QtDebug>

namespace rwa {

SystemCamera* SystemCamera::createDefault(QObject* owner)
{
    // Any non-empty value turns the camera off, even "0"; an empty variable counts as unset.
    if (!qEnvironmentVariableIsEmpty("RWA_NO_SYSTEM_CAMERA")) return nullptr;
    QString error;
    const auto entry =
        reinterpret_cast<CameraBackendEntry>(ModuleLoader::resolve(QLatin1String(kMultimediaModule), kCameraEntry, &error));
    if (!entry) {
        qCWarning(lcKits, "system camera unavailable: %s", qPrintable(error));
        return nullptr;
    }
    auto* camera = new SystemCamera(owner);
    // The backend keeps this callback, so it holds a QPointer, which turns null once the camera is
    // destroyed.
    QPointer<SystemCamera> guard(camera);
    camera->m_backend.reset(entry([guard](const QImage& frame) {
        // m_backend is still null while the entry call runs, so isRunning() is false and a frame
        // delivered that early is dropped.
        if (guard && guard->isRunning()) emit guard->frameAvailable(frame);
    }));
    if (!camera->m_backend) { // the machine has no video input
        delete camera;
        return nullptr;
    }
    return camera;
}

SystemCamera::SystemCamera(QObject* owner) : CameraSource(owner)
{}

SystemCamera::~SystemCamera() = default;

bool SystemCamera::isAvailable() const
{
    return m_backend && m_backend->isAvailable();
}

void SystemCamera::start()
{
    if (isAvailable()) m_backend->start();
}

void SystemCamera::stop()
{
    if (m_backend) m_backend->stop();
}

bool SystemCamera::isRunning() const
{
    return m_backend && m_backend->isActive();
}

} // namespace rwa
