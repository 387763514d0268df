#include "platform/views/DrawnPicture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>
#include <QWindow>

namespace rwa {

namespace {

QRect rectInWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Whether part of `view` is hidden in the window: cut off by a view that holds it, or
// under a view stacked above it (or above one of the views that hold it).
bool hiddenInWindow(const QWidget* view, const QWidget* window)
{
    const QRect area = rectInWindow(view, window);
    for (const QWidget* w = view; w != window; w = w->parentWidget()) {
        if (!rectInWindow(w->parentWidget(), window).contains(area)) return true;
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && !above->isWindow() && above->isVisible() && rectInWindow(above, window).intersects(area)) return true;
        }
    }
    return false;
}

} // namespace

QPixmap drawnPicture(QWidget* view)
{
    if (!view || !view->isVisible() || view->size().isEmpty()) return {};
    QWidget* window = view->window();
    const QWindow* handle = window->windowHandle();
    QBackingStore* store = window->backingStore();
    if (!handle || !handle->isExposed() || !store) return {};
    if (hiddenInWindow(view, window)) return {};
    // What was changed since the last frame is painted now (it would be at the next).
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return {};
    const auto* image = static_cast<const QImage*>(device);
    const qreal dpr = window->devicePixelRatioF();
    const QRectF area = rectInWindow(view, window);
    const QRect pixels(QPointF(area.topLeft() * dpr).toPoint(), QSizeF(area.size() * dpr).toSize());
    if (!image->rect().contains(pixels)) return {};
    QPixmap picture = QPixmap::fromImage(image->copy(pixels));
    picture.setDevicePixelRatio(dpr);
    return picture;
}

} // namespace rwa
