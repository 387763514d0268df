/*
 * Shows a data source's items as cells placed by a layout object, keeping cells on view only for
 * items in the visible rectangle. Layouts compute frames in content coordinates; layoutContent
 * asks for the visible ones, recycles cells that left, gets new ones from the data source and
 * moves them into place. m_visible maps an item to its placed cell, and recycling resets a cell's
 * m_item to -1. prepareLayout must follow a change of size or item count before frames are asked
 * for. A tap goes from the cell to the view, then to the delegate and the signal.
 */
#include "platform/views/CollectionView.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace rwa {

// --- layouts ------------------------------------------------------------------

void FlowPagerLayout::prepare(const QSizeF& viewSize, int itemCount)
{
    m_flow.setCollectionViewSize(viewSize);
    m_flow.setItemCount(itemCount);
    m_flow.prepareLayout();
}

void GridLayout::prepare(const QSizeF& viewSize, int itemCount)
{
    m_viewSize = viewSize;
    m_count = std::max(0, itemCount);
    const double usable = viewSize.width() - m_inset.left() - m_inset.right();
    const double w = m_itemSize.width();
    // A row has one gap fewer than items, so one gap is added to the width before dividing: 340
    // usable, items of 100 and spacing 10 give 350 / 110, so 3 columns. At least one column is
    // kept because other methods divide by m_columns.
    m_columns = w > 0 ? std::max(1, int(std::floor((usable + m_interitem) / (w + m_interitem)))) : 1;
}

QSizeF GridLayout::contentSize() const
{
    const int rows = m_count == 0 ? 0 : (m_count + m_columns - 1) / m_columns;
    const double h = rows == 0 ? 0 : m_inset.top() + rows * m_itemSize.height() + (rows - 1) * m_line + m_inset.bottom();
    return QSizeF(m_viewSize.width(), h);
}

QRectF GridLayout::frameForItem(int item) const
{
    if (item < 0 || item >= m_count) return {};
    const int row = item / m_columns, col = item % m_columns;
    // Spare width is shared out between the items of a row, as a flow layout does.
    const double usable = m_viewSize.width() - m_inset.left() - m_inset.right();
    // With 340 usable and three items of 100, the gap is 40 / 2 = 20 rather than the minimum 10. A
    // lone column takes no gap, which also avoids dividing by zero.
    const double gap = m_columns > 1 ? std::max(m_interitem, (usable - m_columns * m_itemSize.width()) / (m_columns - 1)) : 0;
    return QRectF(m_inset.left() + col * (m_itemSize.width() + gap), m_inset.top() + row * (m_itemSize.height() + m_line),
                  m_itemSize.width(), m_itemSize.height());
}

QList<LayoutAttributes> GridLayout::attributesInRect(const QRectF& rect, const QPointF&) const
{
    QList<LayoutAttributes> out;
    const double pitch = m_itemSize.height() + m_line;
    if (m_count == 0 || pitch <= 0) return out;
    // The clamp covers a rectangle starting above the first row, as with a negative offset. Tops
    // never decrease with the item index, so the loop can stop at the first item below the
    // rectangle.
    const int firstRow = std::max(0, int(std::floor((rect.top() - m_inset.top()) / pitch)));
    for (int item = firstRow * m_columns; item < m_count; ++item) {
        const QRectF f = frameForItem(item);
        if (f.top() >= rect.bottom()) break;
        if (!f.intersects(rect)) continue;
        LayoutAttributes a;
        a.item = item;
        a.frame = f;
        out.append(a);
    }
    return out;
}

// --- cell ---------------------------------------------------------------------

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(QStringLiteral("collectionViewCell"));
}

void CollectionViewCell::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press keeps it from passing to the parent and makes Qt send this cell the
    // matching release.
    if (e->button() == Qt::LeftButton && m_view) e->accept();
    else QWidget::mousePressEvent(e);
}

void CollectionViewCell::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_view) return QWidget::mouseReleaseEvent(e);
    e->accept();
    if (rect().contains(e->position().toPoint())) m_view->cellTapped(this);
}

// --- view ---------------------------------------------------------------------

CollectionView::CollectionView(std::unique_ptr<CollectionViewLayout> layout, QWidget* parent)
    : ScrollView(parent, layout ? layout->scrollDirection() : Qt::Vertical), m_layout(std::move(layout))
{
    setObjectName(QStringLiteral("collectionView"));
    if (!m_layout) m_layout = std::make_unique<GridLayout>(QSizeF(100, 100), 0, 0);
}

CollectionView::~CollectionView() = default;

void CollectionView::registerFactory(const QString& id, CellFactory factory)
{
    m_pool.registerFactory(id, std::move(factory));
}

CollectionViewCell* CollectionView::dequeueReusableCell(const QString& id)
{
    bool created = false;
    CollectionViewCell* cell = m_pool.dequeue(id, viewport(), created);
    if (cell && created) cell->m_reuseIdentifier = id;
    return cell;
}

// Takes a cell out of use; the caller drops it from m_visible. Item -1 makes the check in
// reusePass count it as free, and a cell the pool refuses is destroyed.
void CollectionView::recycle(CollectionViewCell* cell)
{
    if (!cell) return;
    if (!m_pool.inPass()) cell->hide();
    cell->m_item = -1;
    cell->setSelected(false);
    if (!m_pool.put(cell)) destroyCell(cell);
}

void CollectionView::destroyCell(CollectionViewCell* cell)
{
    cell->hide();
    cell->m_view = nullptr;
    // Freed later because the cell may still be inside its own mouseReleaseEvent, when a delegate
    // reloads the view from didSelectItem.
    cell->deleteLater();
}

ReusePool<CollectionViewCell>::Pass CollectionView::reusePass()
{
    return {m_pool, [this](CollectionViewCell* cell) { destroyCell(cell); },
            [this](const CollectionViewCell* cell) { return cell->m_view == this && cell->m_item >= 0; }};
}

void CollectionView::prepareLayout()
{
    m_layout->prepare(size(), m_count);
    setContentSize(m_layout->contentSize());
}

void CollectionView::reloadData()
{
    const auto pass = reusePass();
    for (auto& [i, c] : m_visible) recycle(c);
    m_visible.clear();
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfItems(*this)) : 0;
    prepareLayout();
    // Fewer items can leave the old offset past the new end; a drag in progress keeps its offset.
    if (!isDragging()) applyOffset(clampedOffset(contentOffset()));
    layoutContent();
}

void CollectionView::reloadItems(const QList<int>& items)
{
    for (int i : items) {
        const auto it = m_visible.find(i);
        // An item off view has no cell to replace, and a repeated index finds its cell already
        // gone.
        if (it == m_visible.end()) continue;
        recycle(it->second);
        m_visible.erase(it);
    }
    layoutContent();
}

void CollectionView::resizeEvent(QResizeEvent* e)
{
    prepareLayout();
    ScrollView::resizeEvent(e);
}

CollectionViewCell* CollectionView::cellForItem(int item) const
{
    const auto it = m_visible.find(item);
    return it == m_visible.end() ? nullptr : it->second;
}

QList<int> CollectionView::indexPathsForVisibleItems() const
{
    QList<int> out;
    for (const auto& [i, c] : m_visible) out.append(i);
    return out;
}

void CollectionView::layoutContent()
{
    // The data source is called from this method and may trigger another layout; the guard keeps a
    // nested call from changing m_visible midway.
    if (m_inLayout) return;
    const auto pass = reusePass();
    m_inLayout = true;
    const QPointF off = contentOffset();
    const QRectF visible(off, QSizeF(size()));
    const QList<LayoutAttributes> attrs = m_count > 0 ? m_layout->attributesInRect(visible, off) : QList<LayoutAttributes>();
    std::map<int, const LayoutAttributes*> wanted;
    for (const auto& a : attrs)
        if (a.item >= 0 && a.item < m_count) wanted[a.item] = &a;
    // Cells that left are recycled before new ones are asked for, so they can serve again in the
    // same call.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = m_visible.erase(it);
    }
    for (const auto& [item, a] : wanted) {
        CollectionViewCell* cell = cellForItem(item);
        if (!cell) {
            if (!m_dataSource) continue;
            cell = m_dataSource->cellForItem(*this, item);
            if (!cell) continue;
            if (cell->parentWidget() != viewport()) cell->setParent(viewport());
            cell->m_view = this;
            cell->m_item = item;
            m_visible[item] = cell;
        }
        // Widgets do not scale: the scaled frame is the cell's geometry.
        const QRectF f = a->transformedFrame().translated(-off);
        cell->setGeometry(
            QRect(int(std::lround(f.x())), int(std::lround(f.y())), int(std::lround(f.width())), int(std::lround(f.height()))));
        cell->show();
    }
    // Nearer the middle is drawn on top.
    std::vector<std::pair<int, CollectionViewCell*>> order;
    for (const auto& [item, a] : wanted)
        if (auto* c = cellForItem(item)) order.emplace_back(a->zIndex, c);
    std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
    // Each raise() puts a cell above those before it, so the highest zIndex ends on top. The
    // stable sort keeps item order among equals, and both layouts here give all their items one
    // zIndex, so the later item lies higher.
    for (auto& [z, c] : order) c->raise();
    m_inLayout = false;
}

QPointF CollectionView::targetOffsetForDragEnd(QPointF proposed, QPointF velocity)
{
    return m_layout->targetContentOffset(proposed, velocity);
}

void CollectionView::scrollToItem(int item, bool animated)
{
    const QRectF f = m_layout->frameForItem(item);
    if (f.isNull()) return;
    const QPointF centre = f.center() - QPointF(width() / 2.0, height() / 2.0);
    setContentOffset(clampedOffset(centre), animated);
}

void CollectionView::cellTapped(CollectionViewCell* cell)
{
    if (isDragging() || cell->m_item < 0) return;
    // Copied first because the delegate may reload, which resets the cell's m_item, or delete the
    // view, which `self` detects before the signal.
    const int item = cell->m_item;
    QPointer<CollectionView> self = this;
    if (m_delegate) m_delegate->didSelectItem(*this, item);
    if (self) emit itemSelected(item);
}

} // namespace rwa
