#pragma once
// Pictures for tests: PNG bytes of a plain colour, and camera-like JPEG bytes, as the
// service double serves them.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <string>

namespace rwa::test {

inline std::string pngBytes(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out.toStdString();
}

// A JPEG of `w` x `h`: red on the left half, blue on the right.
inline std::string jpegBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return out.toStdString();
}

} // namespace rwa::test
