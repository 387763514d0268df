#include "platform/views/SpareRows.h"

#include "platform/core/Scheduler.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <utility>

namespace rwa {

namespace {
// Every list making rows ahead now, so that they take turns.
QList<SpareRows*>& makers()
{
    static QList<SpareRows*> all;
    return all;
}
} // namespace

SpareRows::SpareRows(QObject* owner, Make make, QSize size, int wanted, qint64 startMs)
    : QObject(owner), m_make(std::move(make)), m_size(size), m_wanted(std::max(0, wanted))
{
    setObjectName(QStringLiteral("spareRows"));
    makers().append(this);
    if (m_wanted > 0)
        Scheduler::shared().after(
            std::max<qint64>(0, startMs), [this] { makeOne(); }, this);
}

SpareRows::~SpareRows()
{
    makers().removeAll(this);
    for (const QPointer<TableViewCell>& row : std::as_const(m_rows)) delete row.data();
}

int SpareRows::count() const
{
    int n = 0;
    for (const QPointer<TableViewCell>& row : m_rows) n += row ? 1 : 0;
    return n;
}

TableViewCell* SpareRows::take()
{
    m_ended = true;
    while (!m_rows.isEmpty())
        if (TableViewCell* row = m_rows.takeLast().data()) return row;
    return nullptr;
}

TableView::CellFactory SpareRows::takeOr(SpareRows* spare, TableView::CellFactory make)
{
    return [spare = QPointer<SpareRows>(spare), make = std::move(make)](const QString& id) -> TableViewCell* {
        if (spare)
            if (TableViewCell* row = spare->take()) return row;
        return make ? make(id) : nullptr;
    };
}

qint64 SpareRows::lastRowMadeElsewhere() const
{
    qint64 last = -1;
    for (const SpareRows* other : std::as_const(makers()))
        if (other != this) last = std::max(last, other->m_lastMadeMs);
    return last;
}

void SpareRows::makeOne()
{
    if (m_ended || count() >= m_wanted || !m_make) return;
    Scheduler& scheduler = Scheduler::shared();
    // Another list made one within the frame: this one waits for the rest of it.
    const qint64 now = scheduler.nowMs();
    const qint64 other = lastRowMadeElsewhere();
    if (other >= 0 && other <= now && now - other < kGapMs) {
        scheduler.after(
            kGapMs - (now - other), [this] { makeOne(); }, this);
        return;
    }
    TableViewCell* row = m_make();
    if (!row) {
        m_ended = true;
        return;
    }
    // Laid out at the size the table gives it (its resize is handled now rather than
    // when it is first shown) and polished, as it will be when shown.
    row->resize(m_size);
    if (row->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resized(row->size(), QSize());
        QCoreApplication::sendEvent(row, &resized);
        row->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    row->ensurePolished();
    m_rows.append(row);
    m_lastMadeMs = scheduler.nowMs();
    if (count() < m_wanted)
        scheduler.after(
            kGapMs, [this] { makeOne(); }, this);
}

} // namespace rwa
