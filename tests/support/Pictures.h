#pragma once
// Pictures for tests: PNG bytes of a plain colour, as the service double serves them.
#include <QBuffer>
#include <QColor>
#include <QImage>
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

} // namespace rwa::test
