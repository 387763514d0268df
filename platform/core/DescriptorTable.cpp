#include "platform/core/DescriptorTable.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace rwa::descriptors {

bool reserveTable(int count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    const rlim_t most = limit.rlim_cur == RLIM_INFINITY ? rlim_t(count) : std::min<rlim_t>(rlim_t(count), limit.rlim_cur);
    if (most < 1) return true;
    // A descriptor at the table's last place makes the system grow it there; the copy is
    // closed at once, and the table keeps its size for the process's life.
    const int source = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    const int top = ::fcntl(source, F_DUPFD_CLOEXEC, int(most - 1));
    ::close(source);
    if (top < 0) return false;
    ::close(top);
    return true;
}

} // namespace rwa::descriptors
