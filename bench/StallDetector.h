// A stall detector for the benches: a timer on the main thread that ticks every
// `intervalMs` and records how late each tick came. A tick that comes late by more
// than a frame means the main thread was busy (or blocked) that long: the longest gap
// between two ticks is the longest stretch the main thread did not turn its loop. Beside
// each gap it keeps the main thread's own processor time in it: a gap far longer than
// that time waited for the processor (or for I/O), on a machine busy with other work.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace rwa::bench {

class StallDetector : public QObject {
public:
    explicit StallDetector(int intervalMs = 2) : m_intervalMs(intervalMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_gaps.clear();
        m_cpu.clear();
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // The longest time between two ticks, in ms (the loop's longest stretch of work).
    double longestMs() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    // How many gaps were longer than `ms` (16: a frame missed).
    int gapsOver(double ms) const
    {
        return int(std::count_if(m_gaps.begin(), m_gaps.end(), [ms](double g) { return g > ms; }));
    }
    const std::vector<double>& gaps() const { return m_gaps; }
    // The main thread's processor time in the longest gap, in ms.
    double cpuInLongestMs() const
    {
        if (m_gaps.empty()) return 0;
        return m_cpu[size_t(std::max_element(m_gaps.begin(), m_gaps.end()) - m_gaps.begin())];
    }
    // When the longest gap ended, in ms from start().
    double longestEndedAtMs() const
    {
        if (m_gaps.empty()) return 0;
        const size_t at = size_t(std::max_element(m_gaps.begin(), m_gaps.end()) - m_gaps.begin());
        double t = 0;
        for (size_t i = 0; i <= at; ++i) t += m_gaps[i];
        return t;
    }
    // The longest processor time of the main thread in one gap, in ms.
    double longestCpuMs() const { return m_cpu.empty() ? 0 : *std::max_element(m_cpu.begin(), m_cpu.end()); }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        m_gaps.push_back(double(now - m_last) / 1e6);
        m_cpu.push_back(double(cpu - m_lastCpu) / 1e6);
        m_last = now;
        m_lastCpu = cpu;
    }
    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    std::vector<double> m_gaps;
    std::vector<double> m_cpu;
};

} // namespace rwa::bench
