#pragma once
// The main thread's memory kept ready for its writes.
//
// The heap in huge pages (2 MB) where the system leaves that to each program ("madvise"
// in /sys/kernel/mm/transparent_hugepage/enabled). In 4 KB pages the main thread took a
// fault for each page it first wrote: as the heap grew, and again for every page after
// each process the web engine launches (a launch forks this process, and the pages it
// shared come back write-protected). In X on two cores those faults were a third of the
// long stretches of a tab's first show. A huge page takes one fault for 512.
//
// What huge pages leave, a worker takes on (settlePages): the write protection a fork
// leaves, on the heap and on the memory outside it (the libraries' zeroed data, Qt's own
// mappings, the main thread's stack), and the first touch of the heap's free top, where
// the next pictures go (a fresh page is cleared as it is first written: most of a
// pop-up's first frame was that).
#include <QtGlobal>

namespace rwa::heappages {

// The heap grows this much beyond each request, so that most of its growth lies in
// regions already advised.
constexpr int kGrowthPad = 32 * 1024 * 1024;
// How much of the heap's free top settlePages readies.
constexpr qint64 kSettledTop = 8 * 1024 * 1024;

// Asks for huge pages over the heap as it is now (the program break's regions, "[heap]"
// in /proc/self/maps), their whole 2 MB stretches. Returns the bytes advised; 0 when
// there is no heap or the system refused. Cheap: call it as the heap may have grown.
qint64 adviseHeap();

// Makes the process's private memory ready for writing, as a write would, without
// changing a byte: in every private writable mapping without a file (the heap among
// them, none larger than `largestMapping`), the pages already there that a fork left
// write-protected; and in the heap, the first `topBytes` of its free top (the allocator's
// untouched space above what it handed out). Pages not there yet stay away, so nothing
// grows but that top. For a worker: it takes the faults the main thread would take at its
// next writes. Returns the bytes it went over; 0 where the system cannot do it.
qint64 settlePages(qint64 topBytes = kSettledTop, qint64 largestMapping = 512LL * 1024 * 1024);

// Both, on a worker, for a moment the heap may have grown or the process has forked:
// the new part of the heap in huge pages, and its free top ready for the next writes.
void readyOnAWorker();

} // namespace rwa::heappages
