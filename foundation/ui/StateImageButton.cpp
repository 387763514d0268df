/*
 * Draws a button wholly from its own pixmaps, choosing by the pressed state at each paint. The
 * base class's painting is not called, so no style frame appears, and any text is drawn centred
 * over the picture.
 */
#include "foundation/ui/StateImageButton.h"

#include "platform/core/Bundle.h"

#include <QPainter>

namespace rwa {

StateImageButton::StateImageButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

void StateImageButton::setImage(const QString& bundleImageName, State state)
{
    const QPixmap pixmap = Bundle::image(bundleImageName);
    if (state == Normal) {
        m_normalName = bundleImageName;
        m_normal = pixmap;
    } else {
        m_highlightedName = bundleImageName;
        m_highlighted = pixmap;
    }
    update();
}

QPixmap StateImageButton::currentImage() const
{
    if (isDown() && !m_highlighted.isNull()) return m_highlighted;
    return m_normal;
}

void StateImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pixmap = currentImage();
    // The picture fills the whole widget, so its proportions follow the button's size and not its
    // own.
    if (!pixmap.isNull()) p.drawPixmap(rect(), pixmap);
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

} // namespace rwa
