#include "platform/core/HeapPages.h"

#include <QByteArray>
#include <QFile>

#include <sys/mman.h>

namespace rwa::heappages {

namespace {

constexpr quintptr kHugePage = 2 * 1024 * 1024;

} // namespace

qint64 adviseHeap()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return 0;
    qint64 advised = 0;
    // "start-end perms offset dev inode   [heap]": the heap may be in several regions
    // (a part grown after an advice is a region of its own until it is advised too).
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.endsWith("[heap]")) continue;
        const QByteArray range = line.left(line.indexOf(' '));
        const int dash = range.indexOf('-');
        bool okStart = false, okEnd = false;
        const quintptr start = quintptr(range.left(dash).toULongLong(&okStart, 16));
        const quintptr end = quintptr(range.mid(dash + 1).toULongLong(&okEnd, 16));
        if (!okStart || !okEnd || end <= start) continue;
        // Only whole huge pages: the first boundary at or after the start, the last at or
        // before the end.
        const quintptr from = (start + kHugePage - 1) & ~(kHugePage - 1);
        const quintptr to = end & ~(kHugePage - 1);
        if (to <= from) continue;
        if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) advised += qint64(to - from);
    }
    return advised;
}

} // namespace rwa::heappages
