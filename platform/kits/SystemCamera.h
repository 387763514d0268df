#pragma once
// The machine's own video camera through Qt Multimedia, as a frame source.
#include "platform/kits/Camera.h"

#include <memory>

namespace rwa {

class SystemCamera : public CameraSource {
    Q_OBJECT
public:
    // A source for the system's default video input, or nullptr when the machine has none
    // (or RWA_NO_SYSTEM_CAMERA is set, as in tests).
    static SystemCamera* createDefault(QObject* owner);
    ~SystemCamera() override;

    bool isAvailable() const override;
    void start() override;
    void stop() override;
    bool isRunning() const override;

private:
    explicit SystemCamera(QObject* owner);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace rwa
