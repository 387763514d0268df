#pragma once
// A scrolling surface: a clipped viewport whose content is placed by the subclass at
// content coordinates minus the content offset. It scrolls along one axis by a drag
// (a pan recogniser, so a drag that starts on a button inside still scrolls), by the
// mouse wheel and by code; past either edge it follows the drag at half speed and
// springs back on release. Movements run on the platform scheduler, so tests drive
// them with the virtual clock.
//
// The pull-to-refresh controls add room at either end (controlInset) on top of the
// owner's content inset; the offset range takes both into account.
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include "platform/core/Scheduler.h"

namespace rwa {

class Animation;
class PanGestureRecognizer;

class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr, Qt::Orientation axis = Qt::Vertical);
    ~ScrollView() override;

    Qt::Orientation scrollAxis() const { return m_axis; }

    // The widget the content lives in (fills the scroll view, clips its children).
    QWidget* viewport() const { return m_viewport; }

    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset, bool animated = false);
    QSizeF contentSize() const { return m_contentSize; }

    QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF& inset);
    // Room a refresh control adds before (top/left) or after (bottom/right) the content.
    double controlInsetBefore() const { return m_controlBefore; }
    double controlInsetAfter() const { return m_controlAfter; }
    void setControlInset(double before, double after);

    // The offset range along the scroll axis with every inset applied.
    double minimumOffset() const;
    double maximumOffset() const;
    // The offset along the scroll axis.
    double axisOffset() const { return m_axis == Qt::Vertical ? m_offset.y() : m_offset.x(); }
    double viewportLength() const { return m_axis == Qt::Vertical ? height() : width(); }
    double contentLength() const { return m_axis == Qt::Vertical ? m_contentSize.height() : m_contentSize.width(); }

    bool isDragging() const { return m_dragging; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    // Stops a running scroll animation where it is.
    void stopScrolling();

    // Whether `w` is a scroller (a ScrollView or a PagedScrollView) that can move along `axis` now.
    static bool scrollsAlong(const QWidget* w, Qt::Orientation axis);
    // Which of the scrollers in a window takes a drag that starts at `startInWindow` and
    // first moves by `translation`: a drag mostly along one axis belongs to the innermost
    // scroller under the start point that moves along that axis. True when `view` (one of
    // them) may take it.
    static bool takesDrag(const QWidget* view, Qt::Orientation viewAxis, QPointF startInWindow, QPointF translation,
                          bool wantsCrossDrag);

    // Points a wheel notch moves (120 units of angle delta).
    static constexpr double kWheelStep = 60.0;
    // How long after the last wheel event a wheel pull past an edge counts as released:
    // longer than the pause between the notches of a wheel turned at a reading pace, so
    // that notch after notch pulls further.
    static constexpr qint64 kWheelSettleMs = 450;
    static constexpr qint64 kBounceMs = 300;

signals:
    void didScroll();
    void willBeginDragging();
    // Sent on release, before the view springs back, so a refresh control can claim room first.
    void didEndDragging();
    void contentSizeChanged();

protected:
    // Places the content for the current offset and size.
    virtual void layoutContent() = 0;
    // Where a drag that would coast to `proposed` comes to rest (already clamped by the caller).
    virtual QPointF targetOffsetForDragEnd(QPointF proposed, QPointF velocity)
    {
        Q_UNUSED(velocity);
        return proposed;
    }
    // A drag began along the cross axis (a horizontal drag in a vertical view): return true to take it.
    virtual bool beginCrossDrag(QPointF startInViewport)
    {
        Q_UNUSED(startInViewport);
        return false;
    }
    // Whether a drag across the axis from this point is one the view uses (a row's swipe).
    virtual bool wantsCrossDrag(QPointF startInViewport) const
    {
        Q_UNUSED(startInViewport);
        return false;
    }
    virtual void crossDragMoved(double delta) { Q_UNUSED(delta); }
    virtual void crossDragEnded(double velocity) { Q_UNUSED(velocity); }

    void setContentSize(const QSizeF& size);
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    QPointF clampedOffset(QPointF p) const;
    void applyOffset(QPointF p);

private:
    void onPan();
    void endDrag(QPointF velocity);
    void setAxisOffset(double v);
    double rubberBand(double v) const;

    Qt::Orientation m_axis;
    QWidget* m_viewport = nullptr;
    PanGestureRecognizer* m_pan = nullptr;
    QPointF m_offset;
    QSizeF m_contentSize;
    QMarginsF m_inset;
    double m_controlBefore = 0;
    double m_controlAfter = 0;
    bool m_dragging = false;
    bool m_crossDrag = false;
    bool m_scrollEnabled = true;
    double m_dragStartOffset = 0; // raw (before the rubber band)
    double m_wheelRaw = 0;
    bool m_wheelPulling = false;
    Scheduler::TaskId m_wheelSettle = 0;
    QPointer<Animation> m_animation;
};

} // namespace rwa
