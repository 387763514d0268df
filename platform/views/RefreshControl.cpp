/*
 * Places the two refresh controls as children of the scroll view's viewport and moves them by
 * hand: they follow didScroll and viewport resizes and work out their place from the content
 * offset. Starting a refresh runs the action, and the control then stays refreshing until an end
 * call arrives. Both share the view's control insets, the header using the one before the content
 * and the footer the one after, so each hands the other's value back unchanged when setting its
 * own. In both, setState is where the state, the label texts and stateChanged are kept in step.
 */
#include "platform/views/RefreshControl.h"

#include "platform/core/UserDefaults.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

namespace rwa {

namespace {
QLabel* makeLabel(QWidget* parent, const QString& name, int pointSize)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #666666;"));
    return l;
}
} // namespace

// --- header -------------------------------------------------------------------

RefreshHeader::RefreshHeader(ScrollView* view, std::function<void()> action, const QString& dateKey)
    : QWidget(view->viewport()), m_view(view), m_action(std::move(action)), m_dateKey(dateKey)
{
    setObjectName(QStringLiteral("refreshHeader"));
    auto* row = new QHBoxLayout(this);
    m_arrow = makeLabel(this, QStringLiteral("refreshArrow"), 16);
    row->addStretch();
    row->addWidget(m_arrow);
    auto* texts = new QVBoxLayout;
    m_stateLabel = makeLabel(this, QStringLiteral("refreshStateLabel"), 12);
    m_timeLabel = makeLabel(this, QStringLiteral("refreshTimeLabel"), 11);
    texts->addWidget(m_stateLabel);
    texts->addWidget(m_timeLabel);
    row->addLayout(texts);
    row->addStretch();
    // The state is Idle already, so this fills the labels without emitting stateChanged.
    setState(State::Idle);
    connect(view, &ScrollView::didScroll, this, &RefreshHeader::onScroll);
    connect(view, &ScrollView::didEndDragging, this, &RefreshHeader::onEndDragging);
    view->viewport()->installEventFilter(this);
    reposition();
    // A child added to a view that is already on screen stays hidden until it is shown explicitly.
    show();
}

RefreshHeader* RefreshHeader::add(ScrollView* view, std::function<void()> action, const QString& dateKey)
{
    if (!view || view->scrollAxis() != Qt::Vertical) return nullptr;
    // Deleted at once rather than later, so that of() cannot find two headers in the viewport.
    if (auto* old = of(view)) delete old;
    return new RefreshHeader(view, std::move(action), dateKey);
}

RefreshHeader* RefreshHeader::of(const ScrollView* view)
{
    return view ? view->viewport()->findChild<RefreshHeader*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString RefreshHeader::textForState(State s)
{
    switch (s) {
    case State::Idle:
        return QStringLiteral("下拉可以刷新");
    case State::Pulling:
        return QStringLiteral("松开立即刷新");
    case State::Refreshing:
        return QStringLiteral("正在刷新数据中...");
    }
    return {};
}

QString RefreshHeader::stateText() const
{
    return m_stateLabel->text();
}

QDateTime RefreshHeader::lastUpdatedTime() const
{
    if (m_dateKey.isEmpty()) return {};
    const QVariant v = UserDefaults::standard().objectForKey(m_dateKey);
    // Anything but a time under the key (left by something else) counts as no record.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QString RefreshHeader::lastUpdatedText() const
{
    const QDateTime t = lastUpdatedTime();
    if (!t.isValid()) return QStringLiteral("最后更新：无记录");
    const QDateTime now = QDateTime::currentDateTime();
    // Days are compared in local time, since a time kept in another zone may fall on a different
    // date. Today gives the hour alone, the same year adds month and day, and an older time adds
    // the year.
    const QDateTime local = t.toLocalTime();
    QString when;
    if (local.date() == now.date()) when = QStringLiteral("今天 ") + local.toString(QStringLiteral("HH:mm"));
    else if (local.date().year() == now.date().year()) when = local.toString(QStringLiteral("MM-dd HH:mm"));
    else when = local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return QStringLiteral("最后更新：") + when;
}

// The texts are set even when the state stays the same, which also rereads the stored time. The
// signal comes last, so its slots see the new state and texts.
void RefreshHeader::setState(State s)
{
    const bool changed = s != m_state;
    m_state = s;
    m_stateLabel->setText(textForState(s));
    m_timeLabel->setText(lastUpdatedText());
    m_arrow->setText(s == State::Idle ? QStringLiteral("↓") : s == State::Pulling ? QStringLiteral("↑") : QStringLiteral("⟳"));
    if (changed) emit stateChanged(s);
}

void RefreshHeader::reposition()
{
    if (!m_view) return;
    // At offset 0 the header lies at -64, just above the viewport; at offset -64 it lies at 0,
    // fully in view.
    const double y = -kHeight - m_view->contentOffset().y();
    setGeometry(0, int(std::lround(y)), m_view->width(), int(kHeight));
}

bool RefreshHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize) reposition();
    return QWidget::eventFilter(watched, event);
}

void RefreshHeader::onScroll()
{
    reposition();
    // The state follows the offset only during a drag, so Pulling is still there when
    // onEndDragging looks at it, and movement during a refresh cannot undo Refreshing.
    if (!m_view || m_state == State::Refreshing || !m_view->isDragging()) return;
    // Armed once the whole header has been pulled into view.
    const double restTop = -m_view->contentInset().top();
    // With no top inset, an offset of -64 is still Idle and -65 is Pulling. Moving back before
    // letting go returns to Idle, so that release starts nothing.
    setState(m_view->contentOffset().y() < restTop - kHeight ? State::Pulling : State::Idle);
}

void RefreshHeader::onEndDragging()
{
    if (m_state == State::Pulling) beginRefreshing();
}

// Refreshing is set before the view is touched, so scroll signals caused here leave the state
// alone. While a finger still drags, the offset is left to it. The action runs last: if it calls
// endRefreshing straight away, the state and inset to undo are already in place.
void RefreshHeader::beginRefreshing()
{
    if (!m_view || m_state == State::Refreshing) return;
    setState(State::Refreshing);
    m_view->setControlInset(kHeight, m_view->controlInsetAfter());
    if (!m_view->isDragging()) m_view->setContentOffset(QPointF(0, m_view->minimumOffset()), true);
    if (m_action) m_action();
}

void RefreshHeader::endRefreshing()
{
    // A stray call outside a refresh must neither record a time nor move the content.
    if (!m_view || m_state != State::Refreshing) return;
    // Stored before setState, which reads the time back for the second line.
    if (!m_dateKey.isEmpty()) UserDefaults::standard().setObject(m_dateKey, QDateTime::currentDateTime());
    setState(State::Idle);
    m_view->setControlInset(0, m_view->controlInsetAfter());
    if (m_view->isDragging()) return;
    // The glide that brought the header into view may still be on its way there (a reply
    // can come before its first frame): it stops, and the content goes back to its top.
    m_view->stopScrolling();
    // Only content resting above its top is moved, so a user who has scrolled further down keeps
    // the place.
    if (m_view->contentOffset().y() < m_view->minimumOffset())
        m_view->setContentOffset(QPointF(0, m_view->minimumOffset()), true);
}

// --- footer -------------------------------------------------------------------

RefreshFooter::RefreshFooter(ScrollView* view, std::function<void()> action)
    : QWidget(view->viewport()), m_view(view), m_action(std::move(action))
{
    setObjectName(QStringLiteral("refreshFooter"));
    auto* box = new QVBoxLayout(this);
    m_stateLabel = makeLabel(this, QStringLiteral("refreshStateLabel"), 12);
    box->addWidget(m_stateLabel);
    setState(State::Idle);
    connect(view, &ScrollView::didScroll, this, &RefreshFooter::reposition);
    connect(view, &ScrollView::contentSizeChanged, this, &RefreshFooter::reposition);
    connect(view, &ScrollView::didEndDragging, this, &RefreshFooter::onEndDragging);
    view->viewport()->installEventFilter(this);
    // This also shows or hides the footer, so no separate show() is needed.
    reposition();
}

RefreshFooter* RefreshFooter::add(ScrollView* view, std::function<void()> action)
{
    if (!view || view->scrollAxis() != Qt::Vertical) return nullptr;
    if (auto* old = of(view)) delete old;
    return new RefreshFooter(view, std::move(action));
}

RefreshFooter* RefreshFooter::of(const ScrollView* view)
{
    return view ? view->viewport()->findChild<RefreshFooter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString RefreshFooter::textForState(State s)
{
    switch (s) {
    case State::Idle:
        return QStringLiteral("点击或上拉加载更多");
    case State::Refreshing:
        return QStringLiteral("正在加载更多的数据...");
    case State::NoMoreData:
        return QStringLiteral("已经全部加载完毕");
    }
    return {};
}

QString RefreshFooter::stateText() const
{
    return m_stateLabel->text();
}

void RefreshFooter::setState(State s)
{
    const bool changed = s != m_state;
    // The label can differ from the state: after the last page the text says that all is loaded
    // while the state stays Idle, which lets a pull start another load.
    m_state = s;
    // At rest after the last page the footer tells that everything is loaded.
    m_stateLabel->setText(textForState(s == State::Idle && m_endShown ? State::NoMoreData : s));
    if (changed) emit stateChanged(s);
}

void RefreshFooter::reposition()
{
    if (!m_view) return;
    // Nothing to load more of while the list is empty: the footer hides and gives its room back.
    const bool shown = m_view->contentLength() > 0 && !m_suppressed;
    const double room = shown ? kHeight : 0;
    // This runs on every scroll, so the inset is written only when the room really changes.
    if (m_view->controlInsetAfter() != room) m_view->setControlInset(m_view->controlInsetBefore(), room);
    setVisible(shown);
    // With content 1000 long and an offset of 600, the footer's top is at 400 in the viewport,
    // right after the last row.
    const double y = m_view->contentLength() - m_view->contentOffset().y();
    setGeometry(0, int(std::lround(y)), m_view->width(), int(kHeight));
}

bool RefreshFooter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize) reposition();
    return QWidget::eventFilter(watched, event);
}

void RefreshFooter::mouseReleaseEvent(QMouseEvent* e)
{
    // The release reaches the widget that was pressed even if the pointer has since left it; the
    // rect check makes that no tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) beginRefreshing();
}

void RefreshFooter::onEndDragging()
{
    // Pulled past the end of the content (the footer fully shown and more).
    if (m_view && m_view->contentOffset().y() > m_view->maximumOffset()) beginRefreshing();
}

void RefreshFooter::beginRefreshing()
{
    // Being Idle is required, so neither a running refresh nor NoMoreData starts a load. isHidden
    // covers an empty or suppressed list, and unlike a visibility test it does not refuse when
    // merely the window is not shown yet.
    if (!m_view || m_state != State::Idle || isHidden()) return;
    setState(State::Refreshing);
    if (m_action) m_action();
}

void RefreshFooter::endRefreshing()
{
    // NoMoreData is left as it is; only resetNoMoreData or showEnded leads out of it.
    if (m_state == State::Refreshing) setState(State::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    setState(State::NoMoreData);
}

// Only the room and visibility change; a refresh under way keeps its state until it is ended.
void RefreshFooter::setSuppressed(bool suppressed)
{
    if (m_suppressed == suppressed) return;
    m_suppressed = suppressed;
    reposition();
}

void RefreshFooter::resetNoMoreData()
{
    if (m_state == State::NoMoreData) setState(State::Idle);
}

bool PagedListEnd::arrived(qint64 page, int rows)
{
    Q_UNUSED(page);
    // Worked out anew for each page from the row count alone: 0 rows set it, and a later page with
    // 1 row clears it again.
    ended = rows <= 0;
    return ended;
}

void RefreshFooter::pageArrived(qint64 page, int rows)
{
    showEnded(m_pages.arrived(page, rows));
}

void RefreshFooter::showEnded(bool ended)
{
    // Set first, because setState reads it to choose the text. The next two calls each act in one
    // state only, so together they lead to Idle from anywhere. Refreshing with ended true thus
    // becomes Idle with the all-loaded text.
    m_endShown = ended;
    resetNoMoreData();
    endRefreshing();
    // Needed when the footer was Idle already: neither call above did anything then, and the label
    // would keep its old text. With the state unchanged, no signal is emitted.
    setState(m_state); // the text follows
}

} // namespace rwa
