/*
 * Draws bundle images as nine-patches and makes small plain-colour pixmaps. resizeImageWithName
 * turns fractions of the image's size into caps, draw() splits both axes at those caps and paints
 * up to nine cells, and stretchedTo() runs draw() into a new pixmap. Caps and targets are in
 * points; only source rectangles and pixmap sizes are converted to pixels.
 */
#include "foundation/ui/UIImageRwa.h"

#include "platform/core/Bundle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>

namespace rwa {

void StretchableImage::draw(QPainter& p, const QRectF& target) const
{
    if (image.isNull() || target.isEmpty()) return;
    const qreal dpr = image.devicePixelRatio();
    const QSizeF sz = size();
    // A cap as long as the image leaves no middle point to stretch, so that axis is stretched
    // whole, as with a cap of 0.
    const bool stretchAllX = leftCapWidth <= 0 || leftCapWidth >= sz.width();
    const bool stretchAllY = topCapHeight <= 0 || topCapHeight >= sz.height();

    // Source and target edges along one axis: [cap | 1-point middle | rest]. The caps
    // keep their size; a target too short for both shows the picture with its middle
    // taken out: each cap keeps its outer part, in proportion to its length, unscaled.
    auto split = [](qreal srcLen, qreal cap, bool all, qreal dstLen, qreal src[4], qreal dst[4]) {
        if (all) {
            src[0] = 0;
            // The whole length goes into the middle cell; the two outer cells are empty and the
            // loop skips them.
            src[1] = 0;
            src[2] = srcLen;
            src[3] = srcLen;
            dst[0] = 0;
            dst[1] = 0;
            dst[2] = dstLen;
            dst[3] = dstLen;
            return;
        }
        // For a 20-point source with cap 10, rest is 9. On a 50-point target the source edges 0,
        // 10, 11, 20 map to 0, 10, 41, 50, so the one middle point covers 31.
        const qreal rest = qMax<qreal>(0, srcLen - cap - 1);
        src[0] = 0;
        src[1] = cap;
        src[2] = cap + 1;
        src[3] = srcLen;
        dst[0] = 0;
        dst[1] = cap;
        dst[2] = dstLen - rest;
        dst[3] = dstLen;
        if (cap + rest > dstLen) {
            // The same source on a 10-point target: lead is round(10 * 10 / 19) = 5, so source 0
            // to 5 and 15 to 20 are drawn side by side. Rounding keeps the seam on a whole point.
            const qreal lead = qRound(dstLen * cap / (cap + rest));
            src[1] = lead;
            src[2] = srcLen - (dstLen - lead);
            dst[1] = dst[2] = lead;
        }
    };
    qreal sx[4], dx[4], sy[4], dy[4];
    split(sz.width(), leftCapWidth, stretchAllX, target.width(), sx, dx);
    split(sz.height(), topCapHeight, stretchAllY, target.height(), sy, dy);

    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (sx[c + 1] <= sx[c] || sy[r + 1] <= sy[r]) continue;
            const QRectF s(sx[c] * dpr, sy[r] * dpr, (sx[c + 1] - sx[c]) * dpr, (sy[r + 1] - sy[r]) * dpr);
            const QRectF d(target.left() + dx[c], target.top() + dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]);
            // Drops the middle cell of a shortened axis, whose source has length but whose target
            // has none.
            if (s.isEmpty() || d.isEmpty()) continue;
            p.drawPixmap(d, image, s);
        }
    }
    p.restore();
}

QPixmap StretchableImage::stretchedTo(const QSize& size, qreal devicePixelRatio) const
{
    if (image.isNull() || size.isEmpty()) return QPixmap();
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded up so a fractional scale still covers the last points: 33 points at 1.5 need 49.5
    // pixels and get 50.
    QPixmap out(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)));
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return out;
}

StretchableImage resizeImageWithName(const QString& name)
{
    return resizeImageWithName(name, 0.5, 0.5);
}

StretchableImage resizeImageWithName(const QString& name, double left, double top)
{
    StretchableImage s;
    s.image = Bundle::image(name);
    if (s.image.isNull()) return s;
    const QSizeF sz = s.image.deviceIndependentSize();
    // A 25-point width at 0.5 gives a cap of 12, leaving 1 point to stretch and 12 for the right
    // cap.
    s.leftCapWidth = int(sz.width() * left);
    s.topCapHeight = int(sz.height() * top);
    return s;
}

QPixmap getTabBarImg(const QString& name)
{
    // Pixmaps are always drawn in their own colours; nothing tints them.
    return Bundle::image(name);
}

QPixmap imageWithColor(const QColor& color)
{
    qreal scale = 1.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) scale = screen->devicePixelRatio();
    const int side = qMax(1, qRound(3 * scale));
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, side, side), color);
    }
    // Set after painting: until then the painter counts in pixels, so the `side` square fills the
    // pixmap.
    pm.setDevicePixelRatio(scale);
    return pm;
}

} // namespace rwa
