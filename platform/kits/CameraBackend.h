#pragma once
// What SystemCamera asks of the multimedia module (librwa_multimedia.so, see
// ModuleLoader): the system's default video input. The module is loaded the first
// time the system camera is asked for.
#include <QImage>

#include <functional>

namespace rwa {

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    virtual bool isAvailable() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The module's entry: a camera on the default video input that hands each frame to
// `onFrame`, or nullptr when the machine has no video input.
using CameraBackendEntry = CameraBackend* (*)(std::function<void(const QImage&)> onFrame);
inline constexpr const char* kMultimediaModule = "rwa_multimedia";
inline constexpr const char* kCameraEntry = "rwa_multimedia_create_camera";

} // namespace rwa
