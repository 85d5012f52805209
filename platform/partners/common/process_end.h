#pragma once
// Waiting for another process (not a child) to end.

#include <sys/types.h>

namespace velmora::partners {

// Returns when the process has ended (at once when it is already gone).
void WaitForProcessEnd(pid_t pid);

}  // namespace velmora::partners
