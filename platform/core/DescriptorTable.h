#pragma once
// The process's table of open descriptors, made large at the start.
//
// The system grows the table as descriptors are opened past its size (64, then 128, 256
// and on). In a process of one thread that is cheap; in one of several, each growth waits
// until every processor has passed a quiet point before it frees the old table: 10-40 ms
// on a virtual machine. The web engine's start opens the process's 64th and later
// descriptors (its pipes and sockets, on its IO thread) while the main thread waits for
// that thread: a stretch of 20-30 ms in which the window did not turn. Grown once before
// any thread is made, the table never needs that wait.

namespace rwa::descriptors {

// Grows the descriptor table to hold at least `count` descriptors (at most the soft limit
// on open files), opening nothing that stays open. Call at the very start of the process,
// while it has one thread. False when the system refused.
bool reserveTable(int count);

} // namespace rwa::descriptors
