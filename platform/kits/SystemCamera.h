#pragma once
// The machine's own video camera, as a frame source. Qt Multimedia lives in the
// multimedia module (CameraBackend.h), loaded the first time a system camera is made.
#include "platform/kits/Camera.h"

#include <memory>

namespace rwa {

class CameraBackend;

class SystemCamera : public CameraSource {
    Q_OBJECT
public:
    // A source for the system's default video input, or nullptr when the machine has none,
    // the multimedia module cannot be loaded, or RWA_NO_SYSTEM_CAMERA is set (as in tests).
    static SystemCamera* createDefault(QObject* owner);
    ~SystemCamera() override;

    bool isAvailable() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    explicit SystemCamera(QObject* owner);
    std::unique_ptr<CameraBackend> m_backend;
};

} // namespace rwa
