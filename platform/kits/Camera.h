#pragma once
// The video camera as a source of frames. `Camera::defaultVideoDevice()` gives the
// device the app films with (the system camera through Qt Multimedia), or nullptr when
// the machine has none. A frame feeder (`FrameFeedCamera`) stands in for a camera in
// tests and demos: install a provider with `Camera::setDeviceProvider` and feed it images.
#include <QImage>
#include <QObject>
#include <functional>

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

// A camera whose pictures are handed in by code.
class FrameFeedCamera : public CameraSource {
    Q_OBJECT
public:
    explicit FrameFeedCamera(QObject* parent = nullptr) : CameraSource(parent) {}

    bool isAvailable() const override { return m_available; }
    void setAvailable(bool available) { m_available = available; }
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // Delivers a picture to the listeners; dropped while the camera is not running.
    // Returns whether it was delivered.
    bool feed(const QImage& frame);

    int startCount() const { return m_starts; }
    int stopCount() const { return m_stops; }

private:
    bool m_available = true;
    bool m_running = false;
    int m_starts = 0;
    int m_stops = 0;
};

class Camera {
public:
    using Provider = std::function<CameraSource*(QObject* owner)>;

    // A new source for the default video device, owned by `owner`; nullptr when there is no camera.
    static CameraSource* defaultVideoDevice(QObject* owner);
    // Replaces where cameras come from (an empty provider restores the system camera).
    static void setDeviceProvider(Provider provider);

private:
    static Provider& provider();
};

} // namespace rwa
