#include "platform/partners/common/process_end.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::partners {

bool WaitForProcessEnd(pid_t pid, const std::atomic<bool>* cancel) {
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) return true;  // gone already
    // Without a cancel flag one wait suffices; with one, it is looked at every 100 ms.
    const int slice = cancel ? 100 : -1;
    pollfd wait{process, POLLIN, 0};
    bool ended = false;
    while (!ended && !(cancel && cancel->load())) {
        const int ready = ::poll(&wait, 1, slice);
        ended = ready > 0 || (ready < 0 && errno != EINTR);
    }
    ::close(process);
    return ended;
}

}  // namespace velmora::partners
