#pragma once
// A horizontal one-row layout for pagers of cards: an item W / 1.4 wide can sit
// centred at either end, a scroll comes to rest with the nearest item in the
// middle, and items grow up to 5 % taller as they near the middle (W: the main
// screen's width). It computes frames only; a view that shows the items asks it
// for the attributes of what is visible at each scroll step.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace rwa {

struct LayoutAttributes {
    int item = 0;
    QRectF frame;      // before the scale
    double scaleX = 1; // the three-dimensional scale of the item
    double scaleY = 1;
    double scaleZ = 1;
    int zIndex = 0;
    // The frame with the scale applied about its centre.
    QRectF transformedFrame() const;
};

class DWFlowLayout {
public:
    DWFlowLayout();

    // Not read by the layout; kept for its owner.
    double viewfloat = 0;

    // Inputs: the items and the collection view's size.
    void setItemSize(const QSizeF& size) { m_itemSize = size; }
    QSizeF itemSize() const { return m_itemSize; }
    void setItemCount(int count) { m_count = qMax(0, count); }
    int itemCount() const { return m_count; }
    void setCollectionViewSize(const QSizeF& size) { m_viewSize = size; }
    QSizeF collectionViewSize() const { return m_viewSize; }

    // Set-up: horizontal scrolling, line spacing 20, insets 0 top and bottom and
    // W / 2 - (W / 1.4) / 2 left and right.
    void prepareLayout();
    double minimumLineSpacing() const { return m_lineSpacing; }
    double sectionInsetLeft() const { return m_insetLeft; }
    double sectionInsetRight() const { return m_insetRight; }
    bool isHorizontal() const { return true; }

    QSizeF collectionViewContentSize() const;
    // The plain flow frame of an item (items are centred vertically in the row).
    QRectF frameForItem(int item) const;
    // The attributes of the items in `rect`, scaled for the scroll position `contentOffset`.
    QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect, const QPointF& contentOffset) const;
    // Where a scroll that would stop at `proposed` comes to rest. When no item meets
    // the proposed visible rectangle, the proposed offset is kept.
    QPointF targetContentOffsetForProposedContentOffset(const QPointF& proposed, const QPointF& velocity) const;
    // Every bounds change (each scroll step) recomputes the layout.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF&) const { return true; }

private:
    QSizeF m_itemSize;
    QSizeF m_viewSize;
    int m_count = 0;
    double m_lineSpacing = 10;
    double m_insetLeft = 0;
    double m_insetRight = 0;
};

} // namespace rwa
