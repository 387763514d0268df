// A stall watch for the demo roads: with RWA_STALL_REPORT set, a timer on the main
// thread ticks every 2 ms while a road is walked and records how late each tick comes.
// A late tick means the main thread did not turn its loop that long. The road's own
// doings are left out: its pauses between polls and its screenshots. At the end of the
// road it prints the longest stretch and every stretch longer than a frame (16 ms), with
// the time into the road and the last screenshot before it, to standard error.
#pragma once

#include <QString>

namespace rwa::RoadStalls {

// Starts watching `road` when RWA_STALL_REPORT is set (else does nothing).
void start(const QString& road);
// `ns` of the time since the last tick went to the road itself, not to the app.
void exclude(qint64 ns);
// The road has taken the screenshot `name`: later stretches are reported after it.
void passed(const QString& name);
// Stops watching and prints what it saw.
void finish();

} // namespace rwa::RoadStalls
