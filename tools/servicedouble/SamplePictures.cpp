/*
 * Serves pictures that are drawn when first asked for and then answered from memory, and draws
 * one-colour PNGs with a centred label.
 */
#include "servicedouble/SamplePictures.h"

#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePainter.h"
#include "servicedouble/ServiceDouble.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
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
        // Requests that arrive during the first drawing wait here, so one drawing serves them all.
        // If it throws, the flag stays unset and the next request draws again.
        std::call_once(cached->once, [&] { cached->bytes = drawOnPainterThread(draw); });
        return Reply::text(cached->bytes, "image/png");
    });
}

std::string drawLabelledPng(int w, int h, const QColor& fill, const QString& label, int pixelSize, const QRect& labelRect)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    // The cast fails both without an application and with a plain QCoreApplication.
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

} // namespace rwa::dbl
