/*
 * Stacks three child labels, a square image over two lines of text, inside one clickable control.
 * The constructor creates and styles them, and each resize places them again from the current
 * width and height. The labels let mouse events through, so a press on them lands on the button
 * itself.
 */
#include "foundation/ui/RWButton.h"

#include "foundation/ui/NSStringRwa.h"

#include <QPainter>

namespace rwa {

RWButton::RWButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("RWButton"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("imageview"));
    image->setScaledContents(true);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* t = new QLabel(this);
    t->setObjectName(QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    t->setFont(systemFontOfSize(15));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* t1 = new QLabel(this);
    t1->setObjectName(QStringLiteral("title1"));
    t1->setAlignment(Qt::AlignCenter);
    t1->setFont(systemFontOfSize(12));
    QPalette pal = t1->palette();
    pal.setColor(QPalette::WindowText, QColor(153, 153, 153));
    t1->setPalette(pal);
    t1->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageview = image;
    m_title = t;
    m_title1 = t1;
    resize(120, 130);
}

RWButton* RWButton::fromNib(QWidget* parent)
{
    return new RWButton(parent);
}

void RWButton::paintEvent(QPaintEvent*)
{
    // The subviews draw everything; a pressed control is shaded lightly.
    if (isDown()) {
        // Qt paints a parent before its children, so the shade lies under the image and the
        // titles.
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 20));
    }
}

void RWButton::resizeEvent(QResizeEvent* e)
{
    QAbstractButton::resizeEvent(e);
    const int w = width(), h = height();
    // At 120 by 130 the side is min(120, 78) = 78: the image starts at x 21, the titles at y 82
    // and 104.
    const int side = qMin(w, int(h * 0.6));
    if (m_imageview) m_imageview->setGeometry((w - side) / 2, 0, side, side);
    if (m_title) m_title->setGeometry(0, side + 4, w, 20);
    if (m_title1) m_title1->setGeometry(0, side + 26, w, 16);
}

} // namespace rwa
