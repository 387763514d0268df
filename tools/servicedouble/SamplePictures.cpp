#include "servicedouble/SamplePictures.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QThreadPool>
#include <future>
#include <memory>
#include <mutex>

namespace rwa::dbl {

void serveDrawnOnce(ServiceDouble& service, const std::string& path, std::function<std::string()> draw)
{
    struct Cached {
        std::once_flag once;
        std::string bytes;
    };
    auto cached = std::make_shared<Cached>();
    service.onHandler("GET", path, [cached, draw = std::move(draw)](const Request&) {
        std::call_once(cached->once, [&] { cached->bytes = draw(); });
        return Reply::text(cached->bytes, "image/png");
    });
}

std::string drawLabelledPng(int w, int h, const QColor& fill, const QString& label, int pixelSize, const QRect& labelRect)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QPainter painter(&image);
        painter.setPen(Qt::white);
        QFont f = painter.font();
        f.setPixelSize(pixelSize);
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(labelRect, Qt::AlignCenter, label);
    }
    return encodePng(image);
}

QImage drawOnTypeThread(const std::function<QImage()>& paint)
{
    static QThreadPool* const thread = [] {
        auto* pool = new QThreadPool();
        pool->setObjectName(QStringLiteral("double-type"));
        pool->setMaxThreadCount(1);
        // The thread stays, and with it the engines its fonts made.
        pool->setExpiryTimeout(-1);
        qAddPostRoutine([] { thread->waitForDone(); });
        return pool;
    }();
    std::promise<QImage> drawn;
    std::future<QImage> picture = drawn.get_future();
    thread->start([&] { drawn.set_value(paint()); });
    return picture.get();
}

} // namespace rwa::dbl
