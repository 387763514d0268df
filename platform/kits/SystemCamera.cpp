#include "platform/kits/SystemCamera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace rwa {

struct SystemCamera::Private {
    QCamera* camera = nullptr;
    QMediaCaptureSession* session = nullptr;
    QVideoSink* sink = nullptr;
    bool failed = false;
};

SystemCamera* SystemCamera::createDefault(QObject* owner)
{
    if (!qEnvironmentVariableIsEmpty("RWA_NO_SYSTEM_CAMERA")) return nullptr;
    if (QMediaDevices::videoInputs().isEmpty()) return nullptr;
    return new SystemCamera(owner);
}

SystemCamera::SystemCamera(QObject* owner) : CameraSource(owner), d(std::make_unique<Private>())
{
    d->camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    d->session = new QMediaCaptureSession(this);
    d->sink = new QVideoSink(this);
    d->session->setCamera(d->camera);
    d->session->setVideoSink(d->sink);
    connect(d->camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error != QCamera::NoError) d->failed = true;
    });
    connect(d->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (!isRunning() || !frame.isValid()) return;
        const QImage image = frame.toImage();
        if (!image.isNull()) emit frameAvailable(image);
    });
}

SystemCamera::~SystemCamera()
{
    if (d->camera) d->camera->stop();
}

bool SystemCamera::isAvailable() const { return !d->failed && d->camera && d->camera->isAvailable(); }

void SystemCamera::start()
{
    if (isAvailable()) d->camera->start();
}

void SystemCamera::stop()
{
    if (d->camera) d->camera->stop();
}

bool SystemCamera::isRunning() const { return d->camera && d->camera->isActive(); }

} // namespace rwa
