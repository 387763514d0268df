/*
 * Computes the frames of one horizontal row of cards, their height scale at a scroll position, and
 * the offset where a scroll comes to rest. Item size, item count and view size are inputs, and
 * prepareLayout supplies the spacing and insets the frames are built on, so it must run before
 * they are read. Frames stay unscaled; the scale travels beside them in the attributes.
 */
#include "platform/views/DWFlowLayout.h"

#include "platform/views/ViewController.h" // Window.h needs the complete type
#include "platform/views/Window.h"

#include <cmath>
#include <limits>

namespace rwa {

QRectF LayoutAttributes::transformedFrame() const
{
    const QPointF c = frame.center();
    const double w = frame.width() * scaleX, h = frame.height() * scaleY;
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

DWFlowLayout::DWFlowLayout() = default;

void DWFlowLayout::prepareLayout()
{
    const double W = Application::mainScreenSize().width();
    m_lineSpacing = 20;
    // For a screen 420 wide the inset is 210 - 150 = 60, so at offset 0 the first item, if 300
    // wide, has its centre at 210.
    m_insetLeft = W / 2 - (W / 1.4) / 2;
    m_insetRight = m_insetLeft;
}

QSizeF DWFlowLayout::collectionViewContentSize() const
{
    if (m_count == 0) return QSizeF(0, m_viewSize.height());
    const double w = m_insetLeft + m_count * m_itemSize.width() + (m_count - 1) * m_lineSpacing + m_insetRight;
    return QSizeF(w, m_viewSize.height());
}

QRectF DWFlowLayout::frameForItem(int item) const
{
    const double x = m_insetLeft + item * (m_itemSize.width() + m_lineSpacing);
    const double y = (m_viewSize.height() - m_itemSize.height()) / 2;
    return QRectF(x, y, m_itemSize.width(), m_itemSize.height());
}

QList<LayoutAttributes> DWFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect, const QPointF& contentOffset) const
{
    QList<LayoutAttributes> out;
    const double visibleCenterX = contentOffset.x() + m_viewSize.width() / 2;
    for (int i = 0; i < m_count; ++i) {
        const QRectF f = frameForItem(i);
        if (!f.intersects(rect)) continue;
        LayoutAttributes a;
        a.item = i;
        a.frame = f;
        const double d = std::abs(visibleCenterX - f.center().x()) / 350.0;
        // The factor is 1.05 at the centre, 1 at a distance of 350, and below 1 further out: 0.95
        // at 700.
        a.scaleY = 1 + 0.05 * (1 - d);
        a.zIndex = 1;
        out.append(a);
    }
    return out;
}

QPointF DWFlowLayout::targetContentOffsetForProposedContentOffset(const QPointF& proposed, const QPointF& velocity) const
{
    Q_UNUSED(velocity);
    const QRectF visible(proposed.x(), 0, m_viewSize.width(), m_viewSize.height());
    const double middle = proposed.x() + m_viewSize.width() / 2;
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    double bestCenter = 0;
    for (const LayoutAttributes& a : layoutAttributesForElementsInRect(visible, proposed)) {
        const double diff = std::abs(a.frame.center().x() - middle);
        if (diff < best) { // strict: the first item wins a tie
            best = diff;
            bestCenter = a.frame.center().x();
            found = true;
        }
    }
    if (!found) return proposed;
    // Shifts by the distance from the middle to the chosen centre. With a view 420 wide, items of
    // 300 and 200 proposed, the middle is 410 and the centres are 210 and 530, so the result is
    // 200 + 120 = 320.
    return QPointF(proposed.x() + (bestCenter - middle), proposed.y());
}

} // namespace rwa
