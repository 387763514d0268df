// A stall detector for the benches: a timer on the main thread that ticks every
// `intervalMs` and records how late each tick came. A tick that comes late by more
// than a frame means the main thread was busy (or blocked) that long: the longest gap
// between two ticks is the longest stretch the main thread did not turn its loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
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
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // The longest time between two ticks, in ms (the loop's longest stretch of work).
    double longestMs() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    // How many gaps were longer than `ms` (16: a frame missed).
    int gapsOver(double ms) const { return int(std::count_if(m_gaps.begin(), m_gaps.end(), [ms](double g) { return g > ms; })); }
    const std::vector<double>& gaps() const { return m_gaps; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_gaps.push_back(double(now - m_last) / 1e6);
        m_last = now;
    }

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_gaps;
};

} // namespace rwa::bench
