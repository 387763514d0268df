/*
 * Steps a widget through a list of pixmaps on a repeating scheduler task. A nonzero m_task means
 * running: step() then moves m_frame and displayedImage() picks from m_frames; otherwise the still
 * image is painted. The interval is fixed when the task starts, while the repeat count is read at
 * the end of each pass.
 */
#include "platform/views/ImageSequenceView.h"

#include "platform/core/Scheduler.h"

#include <QPainter>

namespace rwa {

ImageSequenceView::ImageSequenceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageSequenceView"));
}

ImageSequenceView::~ImageSequenceView()
{
    stopAnimating();
}

void ImageSequenceView::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void ImageSequenceView::setAnimationImages(const QList<QPixmap>& images)
{
    const bool was = isAnimating();
    // Stopped before the swap so that the restart begins at frame 0 with an interval for the new
    // number of images; an empty list stays stopped.
    stopAnimating();
    m_frames = images;
    if (was) startAnimating();
    update();
}

qint64 ImageSequenceView::frameMs() const
{
    if (m_frames.isEmpty()) return kDefaultFrameMs;
    if (m_durationMs <= 0) return kDefaultFrameMs;
    // 1000 ms over 30 images gives 33 ms each; 5 ms over 10 would give 0 and is raised to 1.
    return std::max<qint64>(1, m_durationMs / m_frames.size());
}

void ImageSequenceView::startAnimating()
{
    if (m_task || m_frames.isEmpty()) return;
    m_frame = 0;
    m_pass = 0;
    m_task = Scheduler::shared().every(
        frameMs(), [this] { step(); }, this);
    update();
    emit frameChanged(0);
}

void ImageSequenceView::stopAnimating()
{
    if (!m_task) return;
    Scheduler::shared().cancel(m_task);
    m_task = 0;
    update();
}

void ImageSequenceView::step()
{
    if (!m_task) return;
    if (m_frame + 1 < m_frames.size()) {
        ++m_frame;
    } else {
        ++m_pass;
        if (m_repeatCount > 0 && m_pass >= m_repeatCount) {
            // Stopped before the signal, so a slot sees isAnimating() false and may start again.
            stopAnimating();
            emit finished();
            return;
        }
        m_frame = 0;
    }
    update();
    emit frameChanged(m_frame);
}

QPixmap ImageSequenceView::displayedImage() const
{
    if (m_task && m_frame >= 0 && m_frame < m_frames.size()) return m_frames[m_frame];
    return m_image;
}

void ImageSequenceView::paintEvent(QPaintEvent*)
{
    const QPixmap pm = displayedImage();
    if (pm.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QSizeF s = QSizeF(pm.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(QPointF((width() - s.width()) / 2.0, (height() - s.height()) / 2.0), s), pm, QRectF(pm.rect()));
}

} // namespace rwa
