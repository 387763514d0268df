/*
 * Lets a picture be dragged and zoomed under a fixed square and hands back the pixels that the
 * square covers. Two values describe the view's state, m_origin and m_scale: mouse and wheel
 * handlers change them, clamp() brings them back within limits, and paintEvent() and cropRect()
 * both read them, so what is drawn and what is cut agree. Every way out goes through finish(),
 * which calls the callback once.
 */
#include "platform/kits/SquareCropView.h"

#include "platform/views/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace rwa {

namespace {
constexpr double kMaxZoom = 4;
constexpr int kBarHeight = 64;

QPushButton* barButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 17px; }"));
    return b;
}
} // namespace

SquareCropView* SquareCropView::show(QWidget* over, const QImage& picture, Done done)
{
    QWidget* window = over ? over->window() : nullptr;
    if (!window) window = Application::shared().keyWindow();
    if (!window || picture.isNull()) return nullptr;
    auto* view = new SquareCropView(window, picture, std::move(done));
    view->QWidget::show();
    view->raise();
    view->setFocus(Qt::OtherFocusReason);
    return view;
}

SquareCropView::SquareCropView(QWidget* window, const QImage& picture, Done done)
    : QWidget(window), m_picture(picture), m_done(std::move(done))
{
    setObjectName(QStringLiteral("squareCrop"));
    setProperty("rwaOverlay", true);
    setProperty("rwaFillsWindow", true);
    // paintEvent() fills the whole rect itself, so Qt skips erasing the background; a paint that
    // left part of the view untouched would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_cancel = barButton(QStringLiteral("取消"), QStringLiteral("cropCancel"), this);
    m_choose = barButton(QStringLiteral("选取"), QStringLiteral("cropChoose"), this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_choose, &QPushButton::clicked, this, [this] { finish(true); });
    setGeometry(window->rect());
    layOut();
}

void SquareCropView::layOut()
{
    // Runs again on each resize, so a resize drops the member's zoom and drag and centres the
    // picture at its smallest scale.
    const double side = width();
    m_square = QRectF(0, (height() - side) / 2, side, side);
    // The larger ratio makes both sides reach the square. A 4000 x 3000 picture in a view 400 wide
    // gives 0.1 and 0.133; 0.133 draws it about 533 x 400, where 0.1 would leave it only 300 high.
    m_minScale = std::max(side / m_picture.width(), side / m_picture.height());
    m_scale = m_minScale;
    m_origin = m_square.center() - QPointF(m_picture.width(), m_picture.height()) * m_scale / 2;
    clamp();
    m_cancel->setGeometry(10, height() - kBarHeight, 80, kBarHeight);
    m_choose->setGeometry(width() - 90, height() - kBarHeight, 80, kBarHeight);
}

void SquareCropView::clamp()
{
    // The scale is settled first because the limits of the origin depend on the drawn size.
    m_scale = std::clamp(m_scale, m_minScale, m_minScale * kMaxZoom);
    const double w = m_picture.width() * m_scale, h = m_picture.height() * m_scale;
    // The left edge may not pass the square's left, nor the right edge its right: drawn 533 wide
    // over a square of 400, x stays between -133 and 0.
    m_origin.setX(std::clamp(m_origin.x(), m_square.right() - w, m_square.left()));
    m_origin.setY(std::clamp(m_origin.y(), m_square.bottom() - h, m_square.top()));
}

QRect SquareCropView::cropRect() const
{
    // Undoes the drawing transform. With the 4000 x 3000 picture centred at scale 0.133, the
    // origin's x is about -66.7, which gives x = 500 and a side of 3000.
    const QPointF topLeft = (m_square.topLeft() - m_origin) / m_scale;
    const double side = m_square.width() / m_scale;
    const int x = std::clamp(int(std::lround(topLeft.x())), 0, m_picture.width() - 1);
    const int y = std::clamp(int(std::lround(topLeft.y())), 0, m_picture.height() - 1);
    // Rounding the corner and the side separately can reach a pixel past the picture, so the side
    // is cut to what remains in both directions; it stays square and at least 1.
    const int s = std::max(1, std::min({int(std::lround(side)), m_picture.width() - x, m_picture.height() - y}));
    return QRect(x, y, s, s);
}

bool SquareCropView::closeByEscape()
{
    finish(false);
    return true;
}

void SquareCropView::finish(bool chosen)
{
    if (!m_done) return;
    // Emptying m_done first makes a second call, such as Escape while the deletion is pending,
    // return at the check above.
    const Done done = std::exchange(m_done, {});
    const QImage cropped = chosen ? m_picture.copy(cropRect()) : QImage();
    hide();
    deleteLater();
    done(cropped);
}

void SquareCropView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(m_origin, QSizeF(m_picture.size()) * m_scale), m_picture);
    // Outside the square the picture is dimmed; the square has a thin white edge.
    QPainterPath outside;
    outside.addRect(rect());
    // A painter path fills by the odd-even rule by default, so the square, lying inside both
    // rectangles, stays clear.
    outside.addRect(m_square);
    p.fillPath(outside, QColor(0, 0, 0, 150));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // The pen is centred on its line, so an inset of half its width keeps the edge inside the
    // square.
    p.drawRect(m_square.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(17);
    p.setFont(f);
    p.drawText(QRectF(0, 20, width(), 44), Qt::AlignCenter, QStringLiteral("移动和缩放"));
}

void SquareCropView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layOut();
}

void SquareCropView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_dragFrom = e->position();
}

void SquareCropView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging) return;
    m_origin += e->position() - m_dragFrom;
    m_dragFrom = e->position();
    clamp();
    update();
}

void SquareCropView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SquareCropView::wheelEvent(QWheelEvent* e)
{
    // A common wheel reports 120 for one notch, so a notch is one factor of 1.1; finer devices
    // give fractions of a step.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // Zooms about the point under the pointer.
    const QPointF at = e->position();
    const QPointF inPicture = (at - m_origin) / m_scale;
    m_scale *= std::pow(1.1, steps);
    // Clamped before the origin is worked out, or the picture would slide under the pointer at a
    // zoom limit. From scale 0.5 and origin -100, a pointer at 200 is over picture point 600; at
    // 0.55 the origin becomes 200 - 330 = -130.
    m_scale = std::clamp(m_scale, m_minScale, m_minScale * kMaxZoom);
    m_origin = at - inPicture * m_scale;
    clamp();
    update();
}

} // namespace rwa
