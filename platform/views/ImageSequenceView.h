#pragma once
// An image view that can cycle through a sequence of images: each image shows for
// animationDuration / count, the whole sequence runs animationRepeatCount times
// (0: until stopped), on the scheduler. When it is not animating it shows its
// still image. Frames are drawn aspect fit, centred.
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace rwa {

class ImageSequenceView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultFrameMs = 33; // a sequence without a duration runs at 30 images a second

    explicit ImageSequenceView(QWidget* parent = nullptr);
    ~ImageSequenceView() override;

    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }

    void setAnimationImages(const QList<QPixmap>& images);
    QList<QPixmap> animationImages() const { return m_frames; }
    // The time of one pass through the images (0: kDefaultFrameMs per image).
    void setAnimationDuration(qint64 ms) { m_durationMs = std::max<qint64>(0, ms); }
    qint64 animationDuration() const { return m_durationMs; }
    void setAnimationRepeatCount(int count) { m_repeatCount = std::max(0, count); }
    int animationRepeatCount() const { return m_repeatCount; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_task != 0; }
    // The index of the frame on view while animating, -1 otherwise.
    int currentFrame() const { return m_task ? m_frame : -1; }
    // What the view shows now.
    QPixmap displayedImage() const;

signals:
    void frameChanged(int index);
    void finished(); // the last pass ended by itself

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qint64 frameMs() const;
    void step();

    QPixmap m_image;
    QList<QPixmap> m_frames;
    qint64 m_durationMs = 0;
    int m_repeatCount = 0;
    quint64 m_task = 0;
    int m_frame = 0;
    int m_pass = 0;
};

} // namespace rwa
