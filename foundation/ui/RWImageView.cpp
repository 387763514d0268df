#include "foundation/ui/RWImageView.h"

#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/views/RoundedCorners.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rwa {

namespace {
RWImageView::PaintScaleWatch& paintScaleWatch()
{
    static RWImageView::PaintScaleWatch watch;
    return watch;
}
} // namespace

void RWImageView::setPaintScaleWatch(PaintScaleWatch watch)
{
    paintScaleWatch() = std::move(watch);
}

RWImageView::RWImageView(QWidget* parent) : QLabel(parent)
{
    setUserInteractionEnabled(true);
}

RWImageView::RWImageView(const QRect& frame, QWidget* parent) : QLabel(parent)
{
    setGeometry(frame);
    setUserInteractionEnabled(true);
}

void RWImageView::addTarget(QObject* target, Action action)
{
    m_target = target;
    m_action = std::move(action);
}

DisplaySize RWImageView::displaySize() const
{
    return displaySizeFor(QSizeF(size()), devicePixelRatioF(), m_mode);
}

DisplaySize RWImageView::displaySizeFor(const QSizeF& points, qreal ratio, ContentMode mode)
{
    Qt::AspectRatioMode fit = Qt::IgnoreAspectRatio;
    switch (mode) {
    case ScaleToFill:
        fit = Qt::IgnoreAspectRatio;
        break;
    case ScaleAspectFit:
        fit = Qt::KeepAspectRatio;
        break;
    case ScaleAspectFill:
        fit = Qt::KeepAspectRatioByExpanding;
        break;
    case Center:
        return DisplaySize(); // drawn at its own size
    }
    DisplaySize display = DisplaySize::of(points, ratio, fit);
    // A picture smaller than the view comes at the size it is drawn at: the paint scales nothing.
    display.growsToBox = true;
    return display;
}

bool RWImageView::takePendingImage() const
{
    if (!m_pending) return false;
    const std::function<QPixmap()> take = std::exchange(m_pending, {});
    const_cast<RWImageView*>(this)->setPixmap(take());
    return true;
}

bool RWImageView::event(QEvent* e)
{
    // A repaint asked for from inside a paint comes as a later event: the one that
    // taking the picture asked for is not needed when that paint drew the whole view
    // with it (a full-window repaint and flush for the launch picture, a frame after its
    // first).
    if (e->type() == QEvent::UpdateLater && std::exchange(m_drawnWholeWithTakenPicture, false)) return true;
    return QLabel::event(e);
}

void RWImageView::setImageWithURL(const QUrl& url, const QPixmap& placeholder)
{
    m_pending = {};
    const DisplaySize display = displaySize();
    if (url == m_url && !url.isEmpty()) {
        const QPixmap cached = ImageLoader::shared().cachedImage(url, display);
        if (!cached.isNull() && cached.cacheKey() == pixmap().cacheKey()) return;
    }
    m_url = url;
    m_display = display;
    if (m_refitTask) Scheduler::shared().cancel(m_refitTask);
    m_refitTask = 0;
    ImageLoader::setImage(this, url, placeholder, display);
}

void RWImageView::scheduleRefit()
{
    if (m_url.isEmpty() || displaySize() == m_display) return;
    if (m_refitTask) Scheduler::shared().cancel(m_refitTask);
    m_refitTask = Scheduler::shared().after(
        kRefitDelayMs,
        [this] {
            m_refitTask = 0;
            refit();
        },
        this);
}

void RWImageView::refit()
{
    const DisplaySize display = displaySize();
    if (m_url.isEmpty() || display == m_display) return;
    m_display = display;
    // What shows now stays until the picture for the new size is there.
    ImageLoader::setImage(this, m_url, pixmap(), display);
}

void RWImageView::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    scheduleRefit();
}

void RWImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    if (mode == ScaleAspectFill) m_clips = true;
    scheduleRefit();
    update();
}

void RWImageView::setClipsToBounds(bool on)
{
    m_clips = on;
    update();
}

QRectF RWImageView::imageRect() const
{
    takePendingImage();
    const QPixmap pm = pixmap();
    const QRectF box = rect();
    if (pm.isNull() || box.isEmpty()) return QRectF();
    const QSizeF img = pm.deviceIndependentSize();
    if (img.isEmpty()) return QRectF();
    QSizeF size;
    switch (m_mode) {
    case ScaleToFill:
        return box;
    case ScaleAspectFit:
        size = img.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case ScaleAspectFill:
        size = img.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case Center:
        size = img;
        break;
    }
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height());
}

void RWImageView::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    roundCorners(this, m_cornerRadius);
}

void RWImageView::paintEvent(QPaintEvent* e)
{
    // Set by each paint: only the repaint asked for from within the one that took the
    // picture is dropped.
    m_drawnWholeWithTakenPicture = takePendingImage() && e->region().contains(rect());
    const QPixmap pm = pixmap();
    if (pm.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    const QRectF target = imageRect();
    QPainter p(this);
    if (m_clips) p.setClipRect(rect());
    const double dpr = devicePixelRatioF();
    const QSize pixels(qRound(target.width() * dpr), qRound(target.height() * dpr));
    if (pixels.isEmpty()) return;
    if (qFuzzyCompare(pm.devicePixelRatio(), dpr) && std::abs(pixels.width() - pm.width()) <= 1
        && std::abs(pixels.height() - pm.height()) <= 1) {
        // Decoded at the size drawn (give or take a rounded pixel): no scaling here.
        p.drawPixmap(target, pm, QRectF(pm.rect()));
        return;
    }
    if (m_scaledKey != pm.cacheKey() || m_scaled.size() != pixels) {
        if (const PaintScaleWatch& watch = paintScaleWatch()) watch(this, pm.size(), pixels);
        m_scaled = pm.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(dpr);
        m_scaledKey = pm.cacheKey();
    }
    p.drawPixmap(target.topLeft(), m_scaled);
}

void RWImageView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void RWImageView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // A touch that a scroller took over is let go outside the view: that is no tap.
    if (!rect().contains(e->position().toPoint())) return;
    if (m_target && m_action) m_action(this);
}

} // namespace rwa
