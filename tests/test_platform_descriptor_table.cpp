// The descriptor table is grown to its reserved size at once, without leaving a
// descriptor open, within the limit on open files; each case runs in a process of its
// own, forked with one thread and the table of a fresh process.
#include "platform/core/DescriptorTable.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rwa;

namespace {

// The number of descriptors the table holds now ("FDSize" in /proc/self/status); -1
// when it cannot be read. Plain calls only: it runs in a forked child.
int tableSize()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return -1;
    char line[256];
    int size = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "FDSize:", 7) == 0) {
            size = std::atoi(line + 7);
            break;
        }
    std::fclose(status);
    return size;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Runs `body` in a child process and returns its exit status (0 when every check in it held).
template <class Body>
int inChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(DescriptorTable, TheTableIsGrownToItsReservedSizeWithNothingLeftOpen)
{
    const struct {
        const char* name;
        rlim_t softLimit; // 0: as it is
        int reserve;
        int atLeast; // the table's size afterwards
        int below;   // and under this
    } cases[] = {
        {"1024 places", 0, 1024, 1024, 2048},
        {"past the limit on open files: up to it", 300, 1024, 256, 1024},
        {"fewer than the table holds: as it is", 0, 10, 64, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int failed = inChild([&] {
            if (c.softLimit) {
                rlimit limit{};
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = c.softLimit;
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
            }
            const int before = tableSize();
            const int open = openDescriptors();
            if (before <= 0) return 11;
            if (!descriptors::reserveTable(c.reserve)) return 12;
            const int size = tableSize();
            if (size < c.atLeast || size < before || size >= c.below) return 13;
            if (openDescriptors() != open) return 14;
            return 0;
        });
        EXPECT_EQ(failed, 0);
    }
}

} // namespace
