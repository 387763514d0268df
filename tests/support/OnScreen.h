#pragma once
// What a window shows on the screen, and measures of it: the picture its backing store
// holds once every pending paint has been done and flushed (not a fresh rendering of
// its widgets, which would draw them again by another road).
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace rwa::test {

inline QImage onScreen(QWidget* window)
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QScreen* screen = window->screen();
    return screen->grabWindow(window->winId()).toImage().copy(QRect(QPoint(0, 0), window->size()));
}

// The mean brightness (0 to 255) of `image` over `area`, leaving out `hole`.
inline double brightness(const QImage& image, const QRect& area, const QRect& hole = QRect())
{
    const QImage x = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    qsizetype n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int xx = area.left(); xx <= area.right(); ++xx) {
            if (hole.contains(xx, y)) continue;
            sum += qGray(x.pixel(xx, y));
            ++n;
        }
    return n ? sum / double(n) : 0;
}

// How far two colours lie apart: the largest difference of a channel.
inline int colourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixels of `area` that differ from `colour` by more than `tolerance`.
inline int pixelsUnlike(const QImage& image, const QRect& area, QRgb colour, int tolerance = 40)
{
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) n += colourDistance(image.pixel(x, y), colour) > tolerance;
    return n;
}

} // namespace rwa::test
