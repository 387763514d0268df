#pragma once
// Stretchable and plain-colour images.
#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace rwa {

// A bundle image with caps: the left `leftCapWidth` and top `topCapHeight` points
// keep their size, the one point column and row behind them stretch, and the rest
// (right and bottom caps) keep their size too (a nine-patch: corners unscaled, edges
// stretched). A target shorter than both caps shows them unscaled with the picture's
// middle taken out. A cap of 0 stretches the whole image in that direction.
struct StretchableImage {
    QPixmap image;
    int leftCapWidth = 0;
    int topCapHeight = 0;

    bool isNull() const { return image.isNull(); }
    QSizeF size() const { return image.isNull() ? QSizeF() : image.deviceIndependentSize(); }
    // Draws the image stretched over `target`.
    void draw(QPainter& painter, const QRectF& target) const;
    // The image stretched to `size` points as a new pixmap of that many points at
    // `devicePixelRatio` pixels a point (the screen's, for a view: drawn unscaled).
    QPixmap stretchedTo(const QSize& size, qreal devicePixelRatio = 1.0) const;
};

// The bundle image of that name with caps at half its width and height (truncated).
StretchableImage resizeImageWithName(const QString& name);
// The same with caps at width * left and height * top (truncated).
StretchableImage resizeImageWithName(const QString& name, double left, double top);
// The bundle image drawn in its own colours (a tab bar does not tint it).
QPixmap getTabBarImg(const QString& name);
// A 3 by 3 point image (at the screen's scale, not opaque) filled with the colour.
QPixmap imageWithColor(const QColor& color);

} // namespace rwa
