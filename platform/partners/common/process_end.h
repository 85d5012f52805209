#pragma once
// Waiting for another process (not a child) to end.

#include <sys/types.h>

#include <atomic>

namespace velmora::partners {

// Returns when the process has ended (at once when it is already gone): true; or false as soon
// as `cancel` (when given) is set.
bool WaitForProcessEnd(pid_t pid, const std::atomic<bool>* cancel = nullptr);

}  // namespace velmora::partners
