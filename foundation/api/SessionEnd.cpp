/*
 * Keeps callbacks in one process-wide list that running leaves intact.
 */
#include "foundation/api/SessionEnd.h"

#include <vector>

namespace rwa::sessionEnd {

namespace {
std::vector<std::function<void()>>& hooks()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void addHook(std::function<void()> hook)
{
    if (hook) hooks().push_back(std::move(hook));
}

void runHooks()
{
    // Looping over the list itself would break if push_back reallocated it; a hook added meanwhile
    // waits for the next run.
    const std::vector<std::function<void()>> now = hooks(); // a hook may add another
    for (const auto& hook : now) hook();
}

} // namespace rwa::sessionEnd
