#include "platform/core/HeapPages.h"

#include "platform/core/Scheduler.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace rwa::heappages {

namespace {

constexpr quintptr kHugePage = 2 * 1024 * 1024;
constexpr quintptr kPage = 4096;
// Each request to the system covers at most this much, so that the memory map's lock is
// not held long against the main thread's own faults.
constexpr quintptr kStep = kHugePage;

struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    QByteArray perms;
    QByteArray path; // empty for memory without a file
};

// "start-end perms offset dev inode   [path]" for each line of /proc/self/maps.
QList<Mapping> mappings()
{
    QList<Mapping> all;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return all;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5) continue;
        const QByteArray& range = fields[0];
        const int dash = range.indexOf('-');
        bool okStart = false, okEnd = false;
        Mapping m;
        m.start = quintptr(range.left(dash).toULongLong(&okStart, 16));
        m.end = quintptr(range.mid(dash + 1).toULongLong(&okEnd, 16));
        if (dash < 0 || !okStart || !okEnd || m.end <= m.start) continue;
        m.perms = fields[1];
        if (fields.size() > 5) m.path = fields[5];
        all.append(m);
    }
    return all;
}

bool isHeap(const Mapping& m)
{
    return m.path == "[heap]";
}

// False once the system has said it cannot populate (before Linux 5.14).
std::atomic<bool> g_populateWorks{true};
// One settling at a time: the engine's pieces may end close together, each asking.
std::mutex g_settling;

// Readies [from, to) for writing, a step at a time. Returns the bytes done.
qint64 populate(quintptr from, quintptr to)
{
    qint64 done = 0;
    for (quintptr at = from; at < to && g_populateWorks; at += kStep) {
        const quintptr len = std::min(kStep, to - at);
        if (::madvise(reinterpret_cast<void*>(at), len, MADV_POPULATE_WRITE) == 0) {
            done += qint64(len);
        } else if (errno == EINVAL) {
            g_populateWorks = false;
        } else {
            break; // unmapped or changed meanwhile: left as it is
        }
    }
    return done;
}

// The pages of [start, end) already in memory, as runs, read from /proc/self/pagemap
// (bit 63 of each page's entry).
std::vector<std::pair<quintptr, quintptr>> presentRuns(int pagemap, quintptr start, quintptr end)
{
    std::vector<std::pair<quintptr, quintptr>> runs;
    constexpr size_t kBatch = 512;
    quint64 entries[kBatch];
    quintptr runStart = 0, at = start;
    bool inRun = false;
    while (at < end) {
        const size_t pages = std::min<size_t>(kBatch, (end - at) / kPage);
        const ssize_t got = ::pread(pagemap, entries, pages * sizeof(quint64), off_t(at / kPage * sizeof(quint64)));
        if (got <= 0) break;
        const size_t read = size_t(got) / sizeof(quint64);
        for (size_t i = 0; i < read; ++i, at += kPage) {
            const bool present = entries[i] >> 63;
            if (present && !inRun) {
                runStart = at;
                inRun = true;
            } else if (!present && inRun) {
                runs.emplace_back(runStart, at);
                inRun = false;
            }
        }
        if (read < pages) break;
    }
    if (inRun) runs.emplace_back(runStart, at);
    return runs;
}

} // namespace

qint64 adviseHeap()
{
    qint64 advised = 0;
    // The heap may be in several regions (a part grown after an advice is a region of
    // its own until it is advised too).
    for (const Mapping& m : mappings()) {
        if (!isHeap(m)) continue;
        // Only whole huge pages: the first boundary at or after the start, the last at or
        // before the end.
        const quintptr from = (m.start + kHugePage - 1) & ~(kHugePage - 1);
        const quintptr to = m.end & ~(kHugePage - 1);
        if (to <= from) continue;
        if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) advised += qint64(to - from);
    }
    return advised;
}

qint64 settlePages(qint64 topBytes, qint64 largestMapping)
{
    if (!g_populateWorks) return 0;
    const std::lock_guard<std::mutex> one(g_settling);
    // The heap's free top: it ends at the program break.
    const quintptr brk = quintptr(::sbrk(0));
    const quintptr top = brk - std::min<quintptr>(brk, quintptr(mallinfo2().keepcost));
    const quintptr topFrom = (top + kPage - 1) & ~(kPage - 1);
    const quintptr topTo = std::min(brk, topFrom + quintptr(std::max<qint64>(0, topBytes))) & ~(kPage - 1);
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    qint64 settled = 0;
    for (const Mapping& m : mappings()) {
        const bool anonymous = m.path.isEmpty() || isHeap(m) || m.path == "[stack]";
        if (m.perms != "rw-p" || !anonymous) continue;
        if (pagemap >= 0 && qint64(m.end - m.start) <= largestMapping)
            for (const auto& [from, to] : presentRuns(pagemap, m.start, m.end)) settled += populate(from, to);
        if (isHeap(m) && topFrom >= m.start && topTo <= m.end && topTo > topFrom) settled += populate(topFrom, topTo);
    }
    if (pagemap >= 0) ::close(pagemap);
    return settled;
}

void readyOnAWorker()
{
    Scheduler::shared().global([] {
        adviseHeap();
        settlePages();
    });
}

} // namespace rwa::heappages
