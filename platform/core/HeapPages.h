#pragma once
// The heap in huge pages (2 MB) where the system leaves that to each program ("madvise"
// in /sys/kernel/mm/transparent_hugepage/enabled). In 4 KB pages the main thread took a
// fault for each page it first wrote: as the heap grew, and again for every page after
// each process the web engine launches (a launch forks this process, and the pages it
// shared come back write-protected). In X on two cores those faults were a third of the
// long stretches of a tab's first show. A huge page takes one fault for 512.
#include <QtGlobal>

namespace rwa::heappages {

// The heap grows this much beyond each request, so that most of its growth lies in
// regions already advised.
constexpr int kGrowthPad = 32 * 1024 * 1024;

// Asks for huge pages over the heap as it is now (the program break's regions, "[heap]"
// in /proc/self/maps), their whole 2 MB stretches. Returns the bytes advised; 0 when
// there is no heap or the system refused. Cheap: call it as the heap may have grown.
qint64 adviseHeap();

} // namespace rwa::heappages
