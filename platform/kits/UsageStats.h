#pragma once
// Usage statistics: timed page views and events. The local form records them in
// memory (tests read them) and, when RWA_STATS_LOG is set, prints them.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace rwa {

class UsageStats : public QObject {
    Q_OBJECT
public:
    struct Record {
        enum Kind { PageBegin, PageEnd, Event } kind;
        QString name;   // page name, or the event id
        QString label;  // event label
        qint64 atMs;    // scheduler time
    };
    static UsageStats& shared();

    void start(const QString& appKey, const QString& channel, const QString& version, bool logEnabled);
    void beginLogPageView(const QString& page);
    void endLogPageView(const QString& page);
    void event(const QString& eventId, const QString& label);

    const std::vector<Record>& records() const { return m_records; }
    QStringList eventLabels(const QString& eventId = QStringLiteral("function")) const;
    bool isPageOpen(const QString& page) const;
    void clear() { m_records.clear(); }

    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }
    bool started() const { return m_started; }

private:
    std::vector<Record> m_records;
    QString m_appKey, m_channel, m_version;
    bool m_started = false;
    bool m_log = false;
};

} // namespace rwa
