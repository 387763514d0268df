/*
 * Shows a wide content widget one page at a time by moving it to the negative of an offset. Drags,
 * wheel swipes and calls from code pass their position through clamp to applyOffset, directly or
 * step by step through glideTo, so that one method moves the content and reports scrolling and
 * page changes. A drag follows the finger and, with paging on, glides to a page on release; a new
 * drag or offset first stops a glide in progress.
 */
#include "platform/views/PagedScrollView.h"

#include "platform/views/Gestures.h"
#include "platform/views/ScrollView.h"

#include <QWheelEvent>
#include <cmath>

namespace rwa {

PagedScrollView::PagedScrollView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pagedScrollView"));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("pagedScrollView.content"));
    m_content->setGeometry(0, 0, 0, 0);

    m_pan = new PanGestureRecognizer(this);
    m_pan->setShouldReceiveTouch([this](GestureRecognizer&, QPointF windowPos) {
        if (!m_scrollEnabled) return false;
        // A child that sets this property keeps its own drags; the property is looked for from the
        // widget under the touch up to this view.
        QWidget* w = window()->childAt(windowPos.toPoint());
        for (; w && w != this; w = w->parentWidget())
            if (w->property("rwaClaimsPan").toBool()) return false;
        return true;
    });
    m_pan->setAction([this](GestureRecognizer&) { onPan(); });
    // A mostly upright drag is left to a vertical scroller around the pages.
    m_pan->setShouldBegin([this](GestureRecognizer&) {
        return ScrollView::takesDrag(this, Qt::Horizontal, m_pan->startInWindow(), m_pan->translationInWindow(), false);
    });
}

void PagedScrollView::setContentSize(const QSize& size)
{
    m_contentSize = size;
    m_content->resize(std::max(size.width(), width()), std::max(size.height(), height()));
    applyOffset(clamp(m_offset));
}

int PagedScrollView::pageCount() const
{
    if (width() <= 0) return 0;
    // A partly filled last page counts: content 1000 wide in a view 400 wide gives 3 pages.
    return int(std::ceil(double(m_contentSize.width()) / double(width()) - 1e-9));
}

// Both ends are inclusive and the empty result is {0, -1}. The page starting at the right edge
// counts as well: at offset 400 with width 400 and 4 pages the range is {1, 2}.
std::pair<int, int> PagedScrollView::visiblePageRange() const
{
    const int n = pageCount();
    if (n <= 0 || width() <= 0) return {0, -1};
    int first = int(std::floor(m_offset.x() / width()));
    int last = int(std::floor((m_offset.x() + width()) / width()));
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    return {first, last};
}

QPointF PagedScrollView::clamp(const QPointF& p) const
{
    const double maxX = std::max(0, m_contentSize.width() - width());
    const double maxY = std::max(0, m_contentSize.height() - height());
    return QPointF(std::clamp(p.x(), 0.0, maxX), std::clamp(p.y(), 0.0, maxY));
}

void PagedScrollView::applyOffset(const QPointF& p)
{
    const bool moved = p != m_offset;
    m_offset = p;
    m_content->move(-qRound(p.x()), -qRound(p.y()));
    // The page changes at the halfway point: with width 400, offset 199 is page 0 and 200 is page
    // 1.
    const int page = width() > 0 ? std::max(0, int(std::floor(p.x() / width() + 0.5))) : 0;
    if (moved) emit scrolled(m_offset);
    if (page != m_page) {
        m_page = page;
        emit pageChanged(page);
    }
}

void PagedScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    if (m_glide) m_glide->stop();
    const QPointF target = clamp(offset);
    if (!animated) {
        applyOffset(target);
        return;
    }
    glideTo(target, false);
}

void PagedScrollView::scrollToPage(int page, bool animated)
{
    setContentOffset(QPointF(double(page) * width(), m_offset.y()), animated);
}

void PagedScrollView::glideTo(const QPointF& target, bool afterDrag)
{
    const QPointF from = m_offset;
    QPointer<PagedScrollView> self(this);
    m_glide = Animation::start(
        this, kGlideMs, AnimationCurve::EaseOut,
        [self, from, target](double p) {
            if (self) self->applyOffset(from + (target - from) * p);
        },
        [self, afterDrag](bool finished) {
            // A glide cut short sends neither signal.
            if (!self || !finished) return;
            if (afterDrag) emit self->didEndDecelerating();
            else emit self->didEndScrollingAnimation();
        });
}

void PagedScrollView::onPan()
{
    switch (m_pan->state()) {
    case GestureRecognizer::State::Began:
        if (m_glide) m_glide->stop();
        m_dragging = true;
        m_dragStartOffset = m_offset;
        emit willBeginDragging();
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        // Measured from the offset at the drag's start rather than the last one, so errors do not
        // add up; y stays as it was.
        const QPointF t = m_pan->translationInWindow();
        applyOffset(clamp(QPointF(m_dragStartOffset.x() - t.x(), m_offset.y())));
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        m_dragging = false;
        QPointF target = m_offset;
        if (m_paging && width() > 0) {
            const double vx = m_pan->state() == GestureRecognizer::State::Ended ? m_pan->velocityInWindow().x() : 0.0;
            const int startPage = int(std::floor(m_dragStartOffset.x() / width() + 0.5));
            int page = int(std::floor(m_offset.x() / width() + 0.5));
            // In a view 400 wide, a drag from 400 to 460 rounds back to page 1, but a fast flick
            // left gives max(1, 1 + 1) = 2. A cancelled drag has velocity 0 and goes to the
            // nearest page.
            if (vx <= -kFlickVelocity) page = std::max(page, startPage + 1);     // flicked left: the next page
            else if (vx >= kFlickVelocity) page = std::min(page, startPage - 1); // flicked right: the previous page
            page = std::clamp(page, 0, std::max(0, pageCount() - 1));
            target = clamp(QPointF(double(page) * width(), m_offset.y()));
        }
        // When the content already rests on its target, didEndDecelerating is sent at once instead
        // of after a glide.
        const bool glides = target != m_offset;
        emit didEndDragging(glides);
        if (glides) glideTo(target, true);
        else emit didEndDecelerating();
        break;
    }
    default:
        break;
    }
}

void PagedScrollView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_content->resize(std::max(m_contentSize.width(), width()), std::max(m_contentSize.height(), height()));
    applyOffset(clamp(m_offset));
}

void PagedScrollView::wheelEvent(QWheelEvent* e)
{
    // A horizontal wheel or touchpad swipe turns the page.
    if (!m_scrollEnabled || (e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    const QPoint d = e->angleDelta();
    // Events during deceleration are passed on, so that one swipe, which can send many, does not
    // turn several pages.
    if (std::abs(d.x()) < std::abs(d.y()) || d.x() == 0 || isDecelerating()) {
        e->ignore();
        return;
    }
    e->accept();
    scrollToPage(m_page + (d.x() < 0 ? 1 : -1), true);
}

} // namespace rwa
