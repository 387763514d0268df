#pragma once
// The camera's test driver: its cameras are frame feeders (FrameFeedCamera) that
// tests and demos hand pictures to; it can have no camera, or one that cannot be used.
#include "platform/kits/Camera.h"

#include <QPointer>

namespace rwa {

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

class CameraDriver : public Camera {
    Q_OBJECT
public:
    CameraDriver() = default;

    // Whether the machine has a camera (default yes), and whether it can be used (default yes).
    void setPresent(bool present) { m_present = present; }
    void setUsable(bool usable) { m_usable = usable; }

    // Back to a machine with a usable camera.
    void reset()
    {
        m_present = m_usable = true;
        m_last = nullptr;
    }

    CameraSource* defaultVideoDevice(QObject* owner) override;
    // The camera handed out last (null once its owner has gone).
    FrameFeedCamera* lastCamera() const { return m_last; }

private:
    bool m_present = true;
    bool m_usable = true;
    QPointer<FrameFeedCamera> m_last;
};

} // namespace rwa
