// The heap is asked for huge pages: every region of it whose whole 2 MB stretches the
// advice covers carries the kernel's huge-page advice flag ("hg" in /proc/self/smaps).
// Settled pages take no fault at the next write: neither the pages a fork left
// write-protected nor the heap's free top.
#include "platform/core/HeapPages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// glibc's own allocator, under the sanitizer's too: its heap is the program break's.
extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);
extern "C" int __libc_mallopt(int, int);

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

// Faults the calling thread takes while it writes a byte into each page of [p, p + size)
// (the sanitizer's checks left out: they would fault in its own records of the memory).
__attribute__((no_sanitize("address"))) long faultsWriting(char* p, size_t size)
{
    rusage before{}, after{};
    ::getrusage(RUSAGE_THREAD, &before);
    for (size_t at = 0; at < size; at += 4096) static_cast<volatile char*>(p)[at] = char(at >> 12);
    ::getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

// Whether this kernel can ready pages for writing (Linux 5.14 and later); settling does
// nothing where it cannot.
bool kernelPopulates()
{
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    const bool works = ::madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
    ::munmap(page, 4096);
    return works;
}

TEST(HeapPages, PagesAForkLeftWriteProtectedAreWritableOnceSettled)
{
    if (!kernelPopulates()) GTEST_SKIP() << "this kernel cannot ready pages for writing";
    // Two regions written once, then shared with a child that waits: both come back
    // write-protected. Only the smaller is settled (the larger is over the limit given).
    constexpr size_t kSettled = 4 * 1024 * 1024, kLeft = 8 * 1024 * 1024, kGuard = 4096;
    // One mapping cut in two by pages nobody may touch (kept apart from each other and
    // from their neighbours), in 4 KB pages as memory outside the heap comes.
    constexpr size_t kAll = kGuard + kSettled + kGuard + kLeft + kGuard;
    auto* all = static_cast<char*>(::mmap(nullptr, kAll, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(all, MAP_FAILED);
    char* settled = all + kGuard;
    char* left = settled + kSettled + kGuard;
    ::madvise(all, kAll, MADV_NOHUGEPAGE);
    ::mprotect(all, kGuard, PROT_NONE);
    ::mprotect(settled + kSettled, kGuard, PROT_NONE);
    ::mprotect(left + kLeft, kGuard, PROT_NONE);
    std::memset(settled, 1, kSettled);
    std::memset(left, 1, kLeft);
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(gate[1]);
        char byte;
        (void)!::read(gate[0], &byte, 1); // until the parent closes its end
        ::_exit(0);
    }
    ::close(gate[0]);
    heappages::settlePages(0, qint64(kSettled));
    const long settledFaults = faultsWriting(settled, kSettled);
    const long leftFaults = faultsWriting(left, kLeft);
    ::close(gate[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(settled[4096], char(1)) << "a settled page lost its contents";
    ::munmap(all, kAll);
    EXPECT_GT(leftFaults, long(kLeft / 4096 / 2)) << "the fork left the pages writable: nothing to show";
    EXPECT_LT(settledFaults, 16);
}

TEST(HeapPages, TheHeapsFreeTopIsReadyOnceSettled)
{
    if (!kernelPopulates()) GTEST_SKIP() << "this kernel cannot ready pages for writing";
    // The allocator's heap grown well beyond what it handed out, as the app's is, in 4 KB
    // pages (no huge-page advice on this part).
    ASSERT_EQ(__libc_mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024), 1);
    ASSERT_EQ(__libc_mallopt(M_TOP_PAD, 24 * 1024 * 1024), 1);
    void* grow = __libc_malloc(::mallinfo2().keepcost + 4096);
    ASSERT_NE(grow, nullptr);
    const struct mallinfo2 info = ::mallinfo2();
    ASSERT_GE(info.keepcost, size_t(16 * 1024 * 1024));
    const quintptr brk = quintptr(::sbrk(0));
    ::madvise(reinterpret_cast<void*>((brk - info.keepcost + 4095) & ~quintptr(4095)), info.keepcost & ~size_t(4095),
              MADV_NOHUGEPAGE);
    constexpr size_t kBlock = 3 * 1024 * 1024;
    heappages::settlePages(kBlock + 64 * 1024, 0);
    // The first block comes from the settled top, the second from beyond it.
    auto* first = static_cast<char*>(__libc_malloc(kBlock));
    auto* second = static_cast<char*>(__libc_malloc(kBlock));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const long firstFaults = faultsWriting(first, kBlock);
    const long secondFaults = faultsWriting(second, kBlock);
    __libc_free(second);
    __libc_free(first);
    __libc_free(grow);
    __libc_mallopt(M_TOP_PAD, 128 * 1024);
    __libc_mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    EXPECT_GT(secondFaults, long(kBlock / 4096 / 2)) << "the heap's top was ready before: nothing to show";
    EXPECT_LT(firstFaults, 16);
}

} // namespace
