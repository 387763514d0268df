/*
 * Keeps page views and events as time-stamped records in a bounded queue in memory, and logs them
 * when logging is on. Callers go through UsageStats::shared(), which falls back to the local form;
 * its page and event calls all store through record(), and the queries scan the stored records.
 */
#include "platform/kits/UsageStats.h"

#include "platform/core/Scheduler.h"
#include "platform/core/LogCategories.h"

#include <QDebug>

namespace rwa {

namespace {
UsageStats* g_installed = nullptr;
}

UsageStats& UsageStats::shared()
{
    return g_installed ? *g_installed : LocalUsageStats::instance();
}

void UsageStats::install(UsageStats* impl)
{
    g_installed = impl;
}

void logFunctionEvent(const QString& label)
{
    UsageStats::shared().event(QStringLiteral("function"), label);
}

LocalUsageStats& LocalUsageStats::instance()
{
    // Created on first use and never deleted, so it can still be called while other statics are
    // destroyed at exit.
    static LocalUsageStats* s = new LocalUsageStats();
    return *s;
}

void LocalUsageStats::start(const QString& appKey, const QString& channel, const QString& version, bool logEnabled)
{
    m_appKey = appKey;
    m_channel = channel;
    m_version = version;
    // A non-empty RWA_STATS_LOG turns logging on even when the caller passes false.
    m_log = logEnabled || !qEnvironmentVariableIsEmpty("RWA_STATS_LOG");
    m_started = !appKey.isEmpty();
    // Records are taken even before start(). Starting with an empty key discards them and stops
    // recording until a later start brings a key.
    m_disabled = appKey.isEmpty();
    if (m_disabled) m_records.clear();
}

void LocalUsageStats::record(Record::Kind kind, const QString& name, const QString& label)
{
    if (m_disabled) return;
    // The oldest record goes before the new one is added, so the queue never exceeds kMaxRecords.
    if (m_records.size() >= kMaxRecords) m_records.pop_front();
    m_records.push_back({kind, name, label, Scheduler::shared().nowMs()});
}

void LocalUsageStats::beginLogPageView(const QString& page)
{
    record(Record::PageBegin, page, QString());
    if (m_log && !m_disabled) qCInfo(lcStats).noquote() << "page begin" << page;
}

void LocalUsageStats::endLogPageView(const QString& page)
{
    record(Record::PageEnd, page, QString());
    if (m_log && !m_disabled) qCInfo(lcStats).noquote() << "page end" << page;
}

void LocalUsageStats::event(const QString& eventId, const QString& label)
{
    record(Record::Event, eventId, label);
    if (m_log && !m_disabled) qCInfo(lcStats).noquote() << "event" << eventId << label;
}

QStringList LocalUsageStats::eventLabels(const QString& eventId) const
{
    QStringList out;
    for (const auto& r : m_records)
        if (r.kind == Record::Event && r.name == eventId) out << r.label;
    return out;
}

bool LocalUsageStats::isPageOpen(const QString& page) const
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
