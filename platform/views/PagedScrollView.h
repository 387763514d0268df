#pragma once
// A horizontal scroll view: a content view (contentSize wide) moved under a
// clipping frame by the content offset. Dragging (a pan anywhere on the view,
// pages included) moves the offset; with paging on, the release glides to a page
// boundary: the next or previous page for a quick flick, the nearest page
// otherwise. The glide runs on the scheduler. A drag that starts on a widget whose
// "rwaClaimsPan" property is true (a zoomed photo page) is left to that widget.
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "platform/views/Animation.h"

namespace rwa {

class PanGestureRecognizer;

class PagedScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kGlideMs = 300;
    static constexpr double kFlickVelocity = 300.0; // points per second

    explicit PagedScrollView(QWidget* parent = nullptr);

    // Children go here; a page i usually sits at x = i * width().
    QWidget* contentView() const { return m_content; }

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    QPointF contentOffset() const { return m_offset; }
    // Clamped to the content; animated glides there on the scheduler.
    void setContentOffset(const QPointF& offset, bool animated = false);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }

    int pageCount() const;
    // The page nearest the offset.
    int currentPage() const { return m_page; }
    void scrollToPage(int page, bool animated);
    // The pages the bounds touch: first = floor(minX / width), last = floor(maxX / width),
    // kept within 0 .. pageCount - 1. Empty (first > last) without pages.
    std::pair<int, int> visiblePageRange() const;

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_glide && m_glide->isRunning(); }

signals:
    void scrolled(QPointF offset); // every change of the offset
    void pageChanged(int page);
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();       // a glide after a drag came to rest
    void didEndScrollingAnimation(); // an animated setContentOffset came to rest

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QPointF clamp(const QPointF& p) const;
    void applyOffset(const QPointF& p);
    void glideTo(const QPointF& target, bool afterDrag);
    void onPan();

    QWidget* m_content = nullptr;
    QSize m_contentSize;
    QPointF m_offset;
    QPointF m_dragStartOffset;
    PanGestureRecognizer* m_pan = nullptr;
    QPointer<Animation> m_glide;
    int m_page = 0;
    bool m_paging = true;
    bool m_scrollEnabled = true;
    bool m_dragging = false;
};

} // namespace rwa
