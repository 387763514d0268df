#pragma once
// Usage statistics: timed page views and events. UsageStats is what the app calls;
// UsageStats::shared() is the installed implementation, the local form
// (LocalUsageStats) when none is installed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

namespace rwa {

class UsageStats : public QObject {
    Q_OBJECT
public:
    // The installed implementation; the local form when none is installed.
    static UsageStats& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(UsageStats* impl);

    // Starts the statistics with the application key; with no key they stay off.
    virtual void start(const QString& appKey, const QString& channel, const QString& version, bool logEnabled) = 0;
    virtual void beginLogPageView(const QString& page) = 0;
    virtual void endLogPageView(const QString& page) = 0;
    virtual void event(const QString& eventId, const QString& label) = 0;

protected:
    UsageStats() = default;
};

// The app's taps and their outcomes: an event under the id "function" with that label.
void logFunctionEvent(const QString& label);

// The local form: there is no statistics service. Page views and events are kept in
// memory, the most recent kMaxRecords of them, and printed when RWA_STATS_LOG is set.
class LocalUsageStats : public UsageStats {
    Q_OBJECT
public:
    struct Record {
        enum Kind { PageBegin, PageEnd, Event } kind;
        QString name;  // page name, or the event id
        QString label; // event label
        qint64 atMs;   // scheduler time
    };
    // How many records are kept: older ones make room for new ones.
    static constexpr std::size_t kMaxRecords = 1000;

    LocalUsageStats() = default;
    // The local form the app runs when no other implementation is installed.
    static LocalUsageStats& instance();

    void start(const QString& appKey, const QString& channel, const QString& version, bool logEnabled) override;
    void beginLogPageView(const QString& page) override;
    void endLogPageView(const QString& page) override;
    void event(const QString& eventId, const QString& label) override;

    // The kept records, oldest first.
    const std::deque<Record>& records() const { return m_records; }
    QStringList eventLabels(const QString& eventId = QStringLiteral("function")) const;
    // Whether the kept records begin the page more often than they end it.
    bool isPageOpen(const QString& page) const;

    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }
    bool started() const { return m_started; }

private:
    void record(Record::Kind kind, const QString& name, const QString& label);

protected:
    // The state of a launch (drivers restore it).
    std::deque<Record> m_records;
    QString m_appKey, m_channel, m_version;
    bool m_started = false;
    bool m_disabled = false; // started without a key
    bool m_log = false;
};

} // namespace rwa
