#include "platform/drawingsdk/rx/rx_processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

unsigned odrxUsableProcessors() {
    // The standard library counts the machine's processors, not the ones this process may use.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}
