// The multimedia module: the system's default video input through Qt Multimedia behind
// CameraBackend (platform/kits/CameraBackend.h). Loaded by SystemCamera the first time
// the system camera is asked for.
#include "platform/kits/CameraBackend.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Frames travel from the camera through the capture session to the sink, whose signal turns each
// into a QImage for the callback.
class MultimediaCamera : public rwa::CameraBackend {
public:
    explicit MultimediaCamera(std::function<void(const QImage&)> onFrame)
    {
        m_camera = new QCamera(QMediaDevices::defaultVideoInput(), &m_owner);
        m_session = new QMediaCaptureSession(&m_owner);
        m_sink = new QVideoSink(&m_owner);
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        // The flag is not cleared again: after one error isAvailable() stays false and start()
        // does nothing for this object, so another try needs a new one.
        QObject::connect(m_camera, &QCamera::errorOccurred, &m_owner, [this](QCamera::Error error, const QString&) {
            if (error != QCamera::NoError) m_failed = true;
        });
        QObject::connect(m_sink, &QVideoSink::videoFrameChanged, &m_owner,
                         [this, onFrame = std::move(onFrame)](const QVideoFrame& frame) {
                             // A frame that arrives once the camera has stopped is dropped, as is
                             // one that does not convert to an image.
                             if (!isActive() || !frame.isValid() || !onFrame) return;
                             const QImage image = frame.toImage();
                             if (!image.isNull()) onFrame(image);
                         });
    }

    // Runs while m_owner and its children still live; they go after this body.
    ~MultimediaCamera() override { m_camera->stop(); }

    bool isAvailable() const override { return !m_failed && m_camera->isAvailable(); }
    void start() override
    {
        if (isAvailable()) m_camera->start();
    }
    void stop() override { m_camera->stop(); }
    bool isActive() const override { return m_camera->isActive(); }

private:
    QObject m_owner; // parent of the Qt Multimedia objects; goes last
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QVideoSink* m_sink = nullptr;
    bool m_failed = false;
};

} // namespace

extern "C" Q_DECL_EXPORT rwa::CameraBackend* rwa_multimedia_create_camera(std::function<void(const QImage&)> onFrame)
{
    // A null pointer tells the caller there is no camera; otherwise the caller gets the object,
    // which nothing here keeps.
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    return new MultimediaCamera(std::move(onFrame));
}
