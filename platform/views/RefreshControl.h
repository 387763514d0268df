#pragma once
// Pull-to-refresh controls for a vertically scrolling view (a table or a vertical
// collection view).
//
// The header sits above the content: dragging (or turning the wheel) past the top by
// its height arms it, and letting go there starts its refresh, which keeps the header
// in view and runs its action. The time of the last refresh is kept in the user
// defaults under the key given when it is added and shown on its second line.
//
// The footer sits below the content: pulling past the end, a tap on it or code starts
// its refresh and runs its action; it can be told that there is nothing more to load.
//
// Both are owned by the scroll view and are told to end their refresh by their owner.
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/views/ScrollView.h"

namespace rwa {

class RefreshHeader : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    Q_ENUM(State)
    static constexpr double kHeight = 64;

    // Adds a header to a vertical scroll view (null for a horizontal one). With an
    // empty `dateKey` the last refresh time is not kept.
    static RefreshHeader* add(ScrollView* view, std::function<void()> action, const QString& dateKey = {});
    // The header added to `view`, if any.
    static RefreshHeader* of(const ScrollView* view);

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();

    QString dateKey() const { return m_dateKey; }
    QDateTime lastUpdatedTime() const; // invalid when never refreshed
    QString stateText() const;
    QString lastUpdatedText() const;
    static QString textForState(State state);

signals:
    void stateChanged(rwa::RefreshHeader::State state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RefreshHeader(ScrollView* view, std::function<void()> action, const QString& dateKey);
    void setState(State s);
    void reposition();
    void onScroll();
    void onEndDragging();

    QPointer<ScrollView> m_view;
    std::function<void()> m_action;
    QString m_dateKey;
    State m_state = State::Idle;
    QLabel* m_arrow = nullptr;
    QLabel* m_stateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
};

// Where a paged list stands: a page that brings no rows means the last page came (a
// shorter page does not tell: a service may page unevenly); any other page, and a
// first page, say there may be more.
struct PagedListEnd {
    bool ended = false;
    // Takes page `page` with `rows` rows; returns `ended`.
    bool arrived(qint64 page, int rows);
};

class RefreshFooter : public QWidget {
    Q_OBJECT
public:
    enum class State { Idle, Refreshing, NoMoreData };
    Q_ENUM(State)
    static constexpr double kHeight = 44;

    static RefreshFooter* add(ScrollView* view, std::function<void()> action);
    static RefreshFooter* of(const ScrollView* view);

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    // Ends the refresh and shows that everything is loaded; pulling no longer loads.
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    // A page of the list came in with `rows` rows (page 1 is a reload from the top): after
    // the last page (PagedListEnd) the footer says everything is loaded. It still loads
    // when pulled (the list asks for the page after), unlike after endRefreshingWithNoMoreData.
    void pageArrived(qint64 page, int rows);
    // Shows the end of a list (everything loaded) or not, ending a refresh either way.
    void showEnded(bool ended);
    bool isEndShown() const { return m_endShown; }
    // While suppressed (a list showing its empty-state panel) the footer is hidden,
    // gives its room back and does not load.
    void setSuppressed(bool suppressed);
    bool isSuppressed() const { return m_suppressed; }

    QString stateText() const;
    static QString textForState(State state);

signals:
    void stateChanged(rwa::RefreshFooter::State state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    RefreshFooter(ScrollView* view, std::function<void()> action);
    void setState(State s);
    void reposition();
    void onEndDragging();

    QPointer<ScrollView> m_view;
    std::function<void()> m_action;
    State m_state = State::Idle;
    QLabel* m_stateLabel = nullptr;
    bool m_suppressed = false;
    bool m_endShown = false;
    PagedListEnd m_pages;
};

} // namespace rwa
