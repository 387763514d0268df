#include "foundation/ui/RWImageView.h"

#include "platform/core/ImageLoader.h"

#include <QMouseEvent>
#include <QPainter>

namespace rwa {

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

void RWImageView::setImageWithURL(const QUrl& url, const QPixmap& placeholder)
{
    ImageLoader::setImage(this, url, placeholder);
}

void RWImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    if (mode == ScaleAspectFill) m_clips = true;
    update();
}

void RWImageView::setClipsToBounds(bool on)
{
    m_clips = on;
    update();
}

QRectF RWImageView::imageRect() const
{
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

void RWImageView::paintEvent(QPaintEvent* e)
{
    const QPixmap pm = pixmap();
    if (pm.isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_clips) p.setClipRect(rect());
    p.drawPixmap(imageRect(), pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

void RWImageView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
}

void RWImageView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (m_target && m_action) m_action(this);
}

} // namespace rwa
