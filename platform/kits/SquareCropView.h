#pragma once
// The image picker's own square crop ("移动和缩放"), the step a picker with editing
// allowed shows after a picture is chosen: the picture lies under a square as wide as
// the window; the member drags it and zooms it with the wheel until the part to keep
// fills the square, then "选取" hands that part over at the picture's own resolution,
// "取消" (or Escape) hands over nothing. The picture always covers the square.
#include <QImage>
#include <QWidget>
#include <functional>

class QPushButton;

namespace rwa {

class SquareCropView : public QWidget {
    Q_OBJECT
public:
    // `cropped` is null when the member cancelled.
    using Done = std::function<void(const QImage& cropped)>;

    // Shows the crop over the whole window of `over` (or the key window); null when there
    // is no window or no picture, and then `done` is not called.
    static SquareCropView* show(QWidget* over, const QImage& picture, Done done);

    // The part of the picture the square holds now, in the picture's pixels.
    QRect cropRect() const;
    // The square on the view.
    QRectF square() const { return m_square; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* cancelButton() const { return m_cancel; }

    Q_INVOKABLE bool closeByEscape();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    SquareCropView(QWidget* window, const QImage& picture, Done done);
    void layOut();
    // Keeps the picture over the whole square, at a scale between covering it and four times that.
    void clamp();
    void finish(bool chosen);

    QImage m_picture;
    Done m_done;
    QRectF m_square;
    double m_scale = 1;    // view points per picture pixel
    double m_minScale = 1; // the scale at which the picture just covers the square
    QPointF m_origin;      // the picture's top left on the view
    QPointF m_dragFrom;
    bool m_dragging = false;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_choose = nullptr;
};

} // namespace rwa
