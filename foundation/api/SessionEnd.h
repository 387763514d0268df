#pragma once
// What else ends with a member's session on this device. Stores that keep a member's
// data register a hook; CKHttpCommunicate::clearStoredSession runs them all, after it
// has removed the stored session.
#include <functional>

namespace rwa::sessionEnd {

// Adds a hook for the rest of the run.
void addHook(std::function<void()> hook);
// Runs every hook, in the order they were added.
void runHooks();

} // namespace rwa::sessionEnd
