#pragma once
// Rows made ahead of a list's first page. The turn that shows a first page makes a
// screenful of rows at once, and making them (a dozen widgets or more each, polished
// and laid out) can be most of that turn. A list screen made well before it is shown
// (a tab's root, made with the tab bar at sign-in) has its rows made meanwhile: from
// `startMs` after it is made, one row a frame on the scheduler's clock, each laid out
// and polished at the size the table will give it, until `wanted` rows wait or the
// list takes its first. The list's table takes them before it makes rows of its own.
//
// Rows made ahead have no parent until the table adopts them, as rows the table makes
// on the spot, so they look the same. Lists making rows ahead at the same time take
// turns: no two rows are made less than a frame apart, whichever list makes them.
#include "platform/views/TableView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

namespace rwa {

class SpareRows : public QObject {
    Q_OBJECT
public:
    using Make = std::function<TableViewCell*()>;
    // Time between two rows: one frame, so the frames in between stay short.
    static constexpr qint64 kGapMs = 16;

    // Rows from `make` (which gives them no parent), shown `size` large, `wanted` at
    // most, the first `startMs` from now. It goes with `owner`, and so do the rows still
    // waiting.
    SpareRows(QObject* owner, Make make, QSize size, int wanted, qint64 startMs);
    ~SpareRows() override;

    // A row made ahead, or null when none waits. The first call ends the making: the
    // list has shown rows.
    TableViewCell* take();
    // Rows waiting to be taken.
    int count() const;
    int wanted() const { return m_wanted; }
    // A factory for the table's reuse identifier: a row made ahead, else one from `make`.
    static TableView::CellFactory takeOr(SpareRows* spare, TableView::CellFactory make);

private:
    void makeOne();
    // The last time any list made a row ahead, on the scheduler's clock.
    qint64 lastRowMadeElsewhere() const;

    Make m_make;
    QSize m_size;
    int m_wanted = 0;
    bool m_ended = false;
    qint64 m_lastMadeMs = -1;
    QList<QPointer<TableViewCell>> m_rows;
};

} // namespace rwa
