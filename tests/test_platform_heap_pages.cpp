// The heap is asked for huge pages: every region of it whose whole 2 MB stretches the
// advice covers carries the kernel's huge-page advice flag ("hg" in /proc/self/smaps).
#include "platform/core/HeapPages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>

#include <unistd.h>

using namespace rwa;

namespace {

// The "VmFlags" of each heap region at least one huge page large.
QList<QByteArray> heapFlags()
{
    QList<QByteArray> flags;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return flags;
    bool inHeap = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (!line.isEmpty() && QByteArray("0123456789abcdef").contains(line.at(0)) && line.contains('-')) {
            const QByteArray range = line.left(line.indexOf(' '));
            const int dash = range.indexOf('-');
            const qulonglong size = range.mid(dash + 1).toULongLong(nullptr, 16) - range.left(dash).toULongLong(nullptr, 16);
            inHeap = line.endsWith("[heap]") && size >= 4 * 1024 * 1024;
        } else if (inHeap && line.startsWith("VmFlags:")) {
            flags.append(line);
        }
    }
    return flags;
}

TEST(HeapPages, TheHeapIsAdvisedHugePages)
{
    // A heap of some size: the program break moved on by 8 MB (what the allocator does as
    // the heap grows; a sanitizer's allocator maps its memory elsewhere), and back after.
    constexpr intptr_t kGrowth = 8 * 1024 * 1024;
    void* before = ::sbrk(kGrowth);
    ASSERT_NE(before, reinterpret_cast<void*>(-1));
    const qint64 advised = heappages::adviseHeap();
    const QList<QByteArray> flags = heapFlags();
    ::sbrk(-kGrowth);
    ASSERT_FALSE(flags.isEmpty()) << "no heap region of 4 MB after the break moved";
    EXPECT_GE(advised, 4 * 1024 * 1024);
    for (const QByteArray& f : flags) EXPECT_TRUE(f.split(' ').contains("hg")) << f.constData();
}

} // namespace
