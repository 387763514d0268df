// A stall watch for the demo roads: with RWA_STALL_REPORT set, a timer on the main
// thread ticks every 2 ms while a road is walked and records how late each tick comes.
// A late tick means the main thread did not turn its loop that long. The road's own
// doings are left out: its pauses between polls and its screenshots. At the end of the
// road it prints the longest stretch and every stretch longer than a frame (16 ms), with
// the time into the road, the last screenshot before it, the screen on top when it ended,
// the event the app began to deliver after which no other began for longest (what most
// of the stretch went to; the web engine's pieces are named instead where they ran)
// and the span on the system's monotonic clock (the clock `perf record -k
// CLOCK_MONOTONIC` stamps its samples with: bench/road_stalls_perf.sh reads them), to
// standard error.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace rwa::RoadStalls {

// Starts watching `road` when RWA_STALL_REPORT is set (else does nothing). `where`, when
// given, names what the road shows at the end of a long stretch.
void start(const QString& road, std::function<QString()> where = {});
// `ns` of the time since the last tick went to the road itself, not to the app.
void exclude(qint64 ns);
// The road's own work on the main thread (a screenshot) for as long as one lives: its
// time and its processor time are left out of the stretch it falls in.
class RoadWork {
public:
    RoadWork();
    ~RoadWork();
    RoadWork(const RoadWork&) = delete;
    RoadWork& operator=(const RoadWork&) = delete;

private:
    qint64 m_startNs;
    qint64 m_startCpuNs;
};
// The road has taken the screenshot `name`: later stretches are reported after it.
void passed(const QString& name);
// Stops watching and prints what it saw (the text it prints is returned too; empty when
// it was not watching).
QString finish();

} // namespace rwa::RoadStalls
