#pragma once
// The video camera as a source of frames. `Camera::shared().defaultVideoDevice()` gives
// the device the app films with, or nullptr when the machine has none. The local form
// (LocalCamera) is the system camera through Qt Multimedia; tests and demos install a
// CameraDriver (CameraDriver.h), whose cameras are fed pictures by hand.
#include <QImage>
#include <QObject>

namespace rwa {

class CameraSource : public QObject {
    Q_OBJECT
public:
    explicit CameraSource(QObject* parent = nullptr) : QObject(parent) {}

    // False when the camera cannot be used (access refused, device busy).
    virtual bool isAvailable() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    // A new picture from the camera, upright, while running.
    void frameAvailable(const QImage& frame);
};

class Camera : public QObject {
    Q_OBJECT
public:
    // The installed implementation; the local form when none is installed.
    static Camera& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(Camera* impl);

    // A new source for the default video device, owned by `owner`; nullptr when there is no camera.
    virtual CameraSource* defaultVideoDevice(QObject* owner) = 0;

protected:
    Camera() = default;
};

// The local form: the machine's own camera (SystemCamera).
class LocalCamera : public Camera {
    Q_OBJECT
public:
    LocalCamera() = default;
    // The local form the app runs when no other implementation is installed.
    static LocalCamera& instance();

    CameraSource* defaultVideoDevice(QObject* owner) override;
};

} // namespace rwa
