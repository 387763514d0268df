#pragma once
// Rows made ahead for a table's first page. A first page shows a screenful of rows at
// once, and making them (a score of widgets each) is much of that turn. From `startMs`
// after start() (a screen made with the tab bar, at sign-in, long before its tab shows)
// one row is made each `gapMs` on the scheduler's clock, laid out and polished at the
// size the table gives it, until `wanted` wait or the first page has shown (stop()); the
// table takes them before it makes rows of its own. They look as rows made on the spot
// do (those are made without a parent too, and the table adopts either). The rows not
// taken go with this.
#include "platform/core/Scheduler.h"

#include <QList>
#include <QPointer>
#include <QSize>

#include <functional>

class QObject;

namespace rwa {

class TableViewCell;

class SpareRows {
public:
    struct Kind {
        std::function<TableViewCell*()> make; // a new row, without a parent
        std::function<QSize()> size;          // the size the table gives it
        std::function<int()> wanted;          // as many as the table shows at most at once
        std::function<void(TableViewCell*)> layout = {}; // lays out a row not yet shown, if it needs it
    };

    explicit SpareRows(Kind kind);
    ~SpareRows();
    SpareRows(const SpareRows&) = delete;
    SpareRows& operator=(const SpareRows&) = delete;

    // Starts making rows `startMs` from now, one each `gapMs`, while `owner` lives.
    void start(QObject* owner, qint64 startMs, qint64 gapMs);
    // No more rows are made (the first page has shown).
    void stop();
    bool stopped() const { return m_stopped; }
    // A row made ahead, else a new one.
    TableViewCell* take();
    int count() const;

private:
    void makeOne();

    Kind m_kind;
    QList<QPointer<TableViewCell>> m_rows;
    QPointer<QObject> m_owner;
    qint64 m_gapMs = 0;
    Scheduler::TaskId m_task = 0;
    bool m_stopped = false;
};

} // namespace rwa
