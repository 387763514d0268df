#include "platform/kits/UsageStats.h"

#include "platform/core/Scheduler.h"

#include <QDebug>

namespace rwa {

UsageStats& UsageStats::shared()
{
    static UsageStats* s = new UsageStats();
    return *s;
}

void UsageStats::start(const QString& appKey, const QString& channel, const QString& version, bool logEnabled)
{
    m_appKey = appKey;
    m_channel = channel;
    m_version = version;
    m_log = logEnabled || !qEnvironmentVariableIsEmpty("RWA_STATS_LOG");
    m_started = true;
}

void UsageStats::beginLogPageView(const QString& page)
{
    m_records.push_back({Record::PageBegin, page, QString(), Scheduler::shared().nowMs()});
    if (m_log) qInfo().noquote() << "page begin" << page;
}

void UsageStats::endLogPageView(const QString& page)
{
    m_records.push_back({Record::PageEnd, page, QString(), Scheduler::shared().nowMs()});
    if (m_log) qInfo().noquote() << "page end" << page;
}

void UsageStats::event(const QString& eventId, const QString& label)
{
    m_records.push_back({Record::Event, eventId, label, Scheduler::shared().nowMs()});
    if (m_log) qInfo().noquote() << "event" << eventId << label;
}

QStringList UsageStats::eventLabels(const QString& eventId) const
{
    QStringList out;
    for (const auto& r : m_records)
        if (r.kind == Record::Event && r.name == eventId) out << r.label;
    return out;
}

bool UsageStats::isPageOpen(const QString& page) const
{
    int open = 0;
    for (const auto& r : m_records) {
        if (r.name != page) continue;
        if (r.kind == Record::PageBegin) ++open;
        else if (r.kind == Record::PageEnd && open > 0) --open;
    }
    return open > 0;
}

} // namespace rwa
