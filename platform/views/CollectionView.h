#pragma once
// A scrolling view of items placed by a layout object, with the same cell reuse as
// the table view: the data source makes the cell of an item, normally by asking for a
// cell to reuse under an identifier; only the cells on view exist, plus a small pool.
// One section of items.
//
// Layouts: the card pager (DWFlowLayout: one horizontal row that comes to rest with
// an item in the middle) and a vertical grid.
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "platform/views/DWFlowLayout.h"
#include "platform/views/ReusePool.h"
#include "platform/views/ScrollView.h"

namespace rwa {

class CollectionView;

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    virtual Qt::Orientation scrollDirection() const = 0;
    // Called before the layout is asked anything after the items or the view's size change.
    virtual void prepare(const QSizeF& viewSize, int itemCount) = 0;
    virtual QSizeF contentSize() const = 0;
    virtual QList<LayoutAttributes> attributesInRect(const QRectF& rect, const QPointF& contentOffset) const = 0;
    virtual QRectF frameForItem(int item) const = 0;
    virtual QPointF targetContentOffset(const QPointF& proposed, const QPointF& velocity) const
    {
        Q_UNUSED(velocity);
        return proposed;
    }
};

// The card pager on DWFlowLayout.
class FlowPagerLayout : public CollectionViewLayout {
public:
    explicit FlowPagerLayout(const QSizeF& itemSize) { m_flow.setItemSize(itemSize); }
    DWFlowLayout& flow() { return m_flow; }
    Qt::Orientation scrollDirection() const override { return Qt::Horizontal; }
    void prepare(const QSizeF& viewSize, int itemCount) override;
    QSizeF contentSize() const override { return m_flow.collectionViewContentSize(); }
    QList<LayoutAttributes> attributesInRect(const QRectF& rect, const QPointF& offset) const override
    {
        return m_flow.layoutAttributesForElementsInRect(rect, offset);
    }
    QRectF frameForItem(int item) const override { return m_flow.frameForItem(item); }
    QPointF targetContentOffset(const QPointF& proposed, const QPointF& velocity) const override
    {
        return m_flow.targetContentOffsetForProposedContentOffset(proposed, velocity);
    }

private:
    DWFlowLayout m_flow;
};

// Rows of equal items, as many to a row as fit, scrolling vertically.
class GridLayout : public CollectionViewLayout {
public:
    GridLayout(const QSizeF& itemSize, double interitemSpacing, double lineSpacing, const QMarginsF& sectionInset = {})
        : m_itemSize(itemSize), m_interitem(interitemSpacing), m_line(lineSpacing), m_inset(sectionInset)
    {}
    Qt::Orientation scrollDirection() const override { return Qt::Vertical; }
    void prepare(const QSizeF& viewSize, int itemCount) override;
    QSizeF contentSize() const override;
    QList<LayoutAttributes> attributesInRect(const QRectF& rect, const QPointF& offset) const override;
    QRectF frameForItem(int item) const override;
    int columns() const { return m_columns; }

private:
    QSizeF m_itemSize;
    double m_interitem = 0;
    double m_line = 0;
    QMarginsF m_inset;
    QSizeF m_viewSize;
    int m_count = 0;
    int m_columns = 1;
};

class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    int item() const { return m_item; } // -1 while it waits in the pool
    bool isSelected() const { return m_selected; }
    void setSelected(bool s)
    {
        m_selected = s;
        update();
    }
    virtual void prepareForReuse() {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
    QPointer<CollectionView> m_view;
    int m_item = -1;
    bool m_selected = false;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfItems(CollectionView&) = 0;
    virtual CollectionViewCell* cellForItem(CollectionView&, int item) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void didSelectItem(CollectionView&, int item) { Q_UNUSED(item); }
};

class CollectionView : public ScrollView {
    Q_OBJECT
public:
    using CellFactory = std::function<CollectionViewCell*(const QString& reuseIdentifier)>;

    explicit CollectionView(std::unique_ptr<CollectionViewLayout> layout, QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewLayout& layout() const { return *m_layout; }
    void setDataSource(CollectionViewDataSource* d) { m_dataSource = d; }
    void setDelegate(CollectionViewDelegate* d) { m_delegate = d; }

    void registerFactory(const QString& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerClass(const QString& reuseIdentifier)
    {
        registerFactory(reuseIdentifier, [](const QString& id) -> CollectionViewCell* { return new Cell(id); });
    }
    CollectionViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    static constexpr int kPoolLimit = ReusePool<CollectionViewCell>::kLimit;
    int pooledCellCount() const { return m_pool.size(); }
    int liveCellCount() const { return int(m_visible.size()) + pooledCellCount(); }

    void reloadData();
    void reloadItems(const QList<int>& items);
    int numberOfItems() const { return m_count; }

    CollectionViewCell* cellForItem(int item) const;
    QList<int> indexPathsForVisibleItems() const;
    // Scrolls so the item sits in the middle of the view (clamped to the content).
    void scrollToItem(int item, bool animated = false);

signals:
    void itemSelected(int item);

protected:
    void layoutContent() override;
    void resizeEvent(QResizeEvent* e) override;
    QPointF targetOffsetForDragEnd(QPointF proposed, QPointF velocity) override;

private:
    friend class CollectionViewCell;
    void prepareLayout();
    void recycle(CollectionViewCell* cell);
    // Puts a cell that will not come back out of view and frees it later.
    void destroyCell(CollectionViewCell* cell);
    ReusePool<CollectionViewCell>::Pass reusePass();
    void cellTapped(CollectionViewCell* cell);

    std::unique_ptr<CollectionViewLayout> m_layout;
    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegate* m_delegate = nullptr;
    ReusePool<CollectionViewCell> m_pool;
    std::map<int, CollectionViewCell*> m_visible;
    int m_count = 0;
    bool m_inLayout = false;
};

} // namespace rwa
