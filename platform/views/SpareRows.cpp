#include "platform/views/SpareRows.h"

#include "platform/views/TableView.h"

namespace rwa {

SpareRows::SpareRows(Kind kind) : m_kind(std::move(kind)) {}

SpareRows::~SpareRows()
{
    if (m_task) Scheduler::shared().cancel(m_task);
    for (const QPointer<TableViewCell>& row : std::as_const(m_rows)) delete row.data();
}

void SpareRows::start(QObject* owner, qint64 startMs, qint64 gapMs)
{
    m_owner = owner;
    m_gapMs = gapMs;
    if (m_task) Scheduler::shared().cancel(m_task);
    m_task = Scheduler::shared().after(startMs, [this] { makeOne(); }, owner);
}

void SpareRows::stop()
{
    m_stopped = true;
    if (m_task) Scheduler::shared().cancel(m_task);
    m_task = 0;
}

int SpareRows::count() const
{
    int n = 0;
    for (const QPointer<TableViewCell>& row : m_rows) n += row ? 1 : 0;
    return n;
}

void SpareRows::makeOne()
{
    m_task = 0;
    if (m_stopped || !m_owner || count() >= m_kind.wanted()) return;
    // Laid out and polished at the size the table gives it, as it will be when shown.
    TableViewCell* row = m_kind.make();
    row->resize(m_kind.size());
    if (m_kind.layout) m_kind.layout(row);
    row->ensurePolished();
    m_rows.append(row);
    m_task = Scheduler::shared().after(m_gapMs, [this] { makeOne(); }, m_owner);
}

TableViewCell* SpareRows::take()
{
    while (!m_rows.isEmpty())
        if (TableViewCell* row = m_rows.takeLast().data()) return row;
    return m_kind.make();
}

} // namespace rwa
