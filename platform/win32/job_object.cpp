/*
 * Implements jobs that can kill their member processes on closing, even when the owner is killed
 * before it can do so itself. A job keeps a pidfd for each member. While the kill limit is on, a
 * separate watchdog process holds copies of them, received over a socket pair, and takes the
 * closing of the owner's end as its order to kill. Members may join before or after the limit is
 * set: starting the watchdog sends it those already there, and Assign sends later ones. One mutex
 * per job guards the list and the watchdog's state.
 */
#include "platform/win32/job_object.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/kernel_object.h"
#include "platform/win32/process.h"

using namespace velmora::win32;

namespace {

// Fixed because the watchdog cannot allocate memory: the table sits on its stack and takes 256 * 4
// = 1024 bytes of the 64 KiB.
constexpr int kMaxWatchedProcesses = 256;
constexpr std::size_t kWatchdogStackSize = 64 * 1024;

#if defined(__x86_64__)
// A system call that leaves errno alone: the watchdog shares its owner's memory, thread-local
// storage included, so it must not write the owner's errno. Returns -errno on failure.
long RawCall(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
    long result;
    // The kernel takes the fourth argument in r10. The instruction itself overwrites rcx and r11,
    // and "memory" is listed because calls such as recvmsg write through the pointers passed in.
    register long r10 asm("r10") = d;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
}
#else
long RawCall(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
    const long result = ::syscall(number, a, b, c, d);
    // Turns libc's -1 and errno into the same negative error code, so callers can compare with
    // -EINTR on either path.
    return result < 0 ? -errno : result;
}
#endif

// A pidfd stays bound to its process, so a process id that has been reused cannot be hit.
int KillByPidfd(int pidfd) { return static_cast<int>(RawCall(SYS_pidfd_send_signal, pidfd, SIGKILL, 0, 0)); }

// Runs in the watchdog process: only raw system calls on its own stack from here on. It
// collects the pidfds the owner sends and, when the owner's end of the socket closes, kills them all.
[[noreturn]] void RunWatchdog(int socket) {
    // The socket moves to descriptor 0 so that one range can close everything else. dup3 rejects
    // two equal descriptors, hence the test.
    if (socket != 0) RawCall(SYS_dup3, socket, 0, 0);
    // The watchdog has its own copy of the descriptor table, including the owner's end of the
    // socket. Unless that copy is closed, the socket would never report its end after the owner
    // dies.
    RawCall(SYS_close_range, 1, ~0u, 0);
    int pidfds[kMaxWatchedProcesses];
    int count = 0;
    for (;;) {
        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const long received = RawCall(SYS_recvmsg, 0, reinterpret_cast<long>(&message), 0);
        if (received == -EINTR) continue;
        // Zero means the owner's end is closed, whether by StopWatchdog or by the owner's death;
        // an error is treated the same way.
        if (received <= 0) break;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                int pidfd;
                // The kernel has installed a new descriptor in this process, so it stays usable
                // after the owner has closed its own or died.
                __builtin_memcpy(&pidfd, CMSG_DATA(header), sizeof pidfd);
                if (count < kMaxWatchedProcesses) {
                    pidfds[count++] = pidfd;
                } else {
                    RawCall(SYS_close, pidfd);
                }
            }
        }
    }
    for (int n = 0; n < count; ++n) KillByPidfd(pidfds[n]);
    // A raw exit runs none of the owner's exit handlers, which live in the shared memory.
    for (;;) RawCall(SYS_exit, 0);
}

int WatchdogMain(void* socket) { RunWatchdog(static_cast<int>(reinterpret_cast<std::intptr_t>(socket))); }

// The watchdog is a process of its own (it outlives a killed owner) that shares the owner's
// memory instead of copying it: a copy would make every later write of the owner to its memory
// a copy-on-write fault. Its stack, in `*stack`, may be unmapped once it has ended.
pid_t StartWatchdogProcess(int socket, void** stack) {
    *stack = ::mmap(nullptr, kWatchdogStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (*stack == MAP_FAILED) {
        *stack = nullptr;
        return -1;
    }
    // The stack grows downwards, so its upper end is passed. CLONE_VM shares the memory but not
    // the descriptor table, and SIGCHLD lets the owner reap the watchdog with an ordinary waitpid.
    const pid_t pid = ::clone(&WatchdogMain, static_cast<char*>(*stack) + kWatchdogStackSize, CLONE_VM | SIGCHLD,
                              reinterpret_cast<void*>(static_cast<std::intptr_t>(socket)));
    if (pid < 0) {
        ::munmap(*stack, kWatchdogStackSize);
        *stack = nullptr;
    }
    return pid;
}

class JobObject : public KernelObject {
public:
    // May follow an earlier OnClose: by then the list is empty and the socket is -1, so the second
    // run does nothing.
    ~JobObject() override { OnClose(); }

    bool SetKillOnClose(bool kill) {
        std::lock_guard lock(mutex_);
        // The flag changes only after the watchdog has started, so a failure leaves the job as it
        // was. Setting the limit again keeps the running watchdog.
        if (kill && watchdog_socket_ < 0 && !StartWatchdog()) return false;
        if (!kill) StopWatchdog(false);
        kill_on_close_ = kill;
        return true;
    }

    bool Assign(HANDLE process) {
        const int pidfd = DuplicateProcessDescriptor(process);
        if (pidfd < 0) return false;
        std::lock_guard lock(mutex_);
        // The job owns this duplicate and closes it in OnClose, so the caller's process handle may
        // be closed earlier.
        members_.push_back(pidfd);
        if (watchdog_socket_ >= 0) SendToWatchdog(pidfd);
        return true;
    }

    void OnClose() override {
        std::lock_guard lock(mutex_);
        if (kill_on_close_) {
            // Kills directly as well, which also reaches members beyond the number the watchdog
            // can hold.
            for (int pidfd : members_) KillByPidfd(pidfd);
        }
        for (int pidfd : members_) ::close(pidfd);
        members_.clear();
        // Has to come before the flag is cleared, since the flag decides whether the watchdog may
        // still kill.
        StopWatchdog(kill_on_close_);
        kill_on_close_ = false;
    }

private:
    // Closing the socket makes the watchdog kill what it watches; without the kill limit it is
    // ended first, so it kills nothing.
    void StopWatchdog(bool let_it_kill) {
        if (watchdog_socket_ < 0) return;
        // Must precede the close: a live watchdog would take the closed socket as its order to
        // kill.
        if (!let_it_kill) ::kill(watchdog_pid_, SIGKILL);
        ::close(watchdog_socket_);
        watchdog_socket_ = -1;
        // Waits until the watchdog has really ended, because it runs on the stack that is unmapped
        // next.
        while (::waitpid(watchdog_pid_, nullptr, 0) < 0 && errno == EINTR) {}
        ::munmap(watchdog_stack_, kWatchdogStackSize);
        watchdog_stack_ = nullptr;
    }

    bool StartWatchdog() {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
            SetLastError(ErrnoToWin32(errno));
            return false;
        }
        const pid_t pid = StartWatchdogProcess(sockets[1], &watchdog_stack_);
        if (pid < 0) {
            SetLastError(ErrnoToWin32(errno));
            ::close(sockets[0]);
            ::close(sockets[1]);
            return false;
        }
        ::close(sockets[1]);
        watchdog_socket_ = sockets[0];
        watchdog_pid_ = pid;
        for (int pidfd : members_) SendToWatchdog(pidfd);
        return true;
    }

    void SendToWatchdog(int pidfd) {
        // Descriptors need at least one byte of ordinary data to travel with, and an empty packet
        // would look like the end of the socket. The receiver ignores the value.
        char byte = 'A';
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &pidfd, sizeof pidfd);
        // MSG_NOSIGNAL keeps a watchdog that has already ended from raising SIGPIPE in the owner.
        while (::sendmsg(watchdog_socket_, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
    }

    std::mutex mutex_;
    std::vector<int> members_;
    bool kill_on_close_ = false;
    int watchdog_socket_ = -1;
    pid_t watchdog_pid_ = -1;
    void* watchdog_stack_ = nullptr;
};

}  // namespace

HANDLE CreateJobObjectW(LPSECURITY_ATTRIBUTES, LPCWSTR) {
    // Callers commonly check the last error for an existing job of the same name. The name is not
    // used here, so each call makes a new job and reports success.
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::make_shared<JobObject>());
}

BOOL SetInformationJobObject(HANDLE job, JOBOBJECTINFOCLASS kind, LPVOID information, DWORD size) {
    auto object = FindHandleOf<JobObject>(job);
    if (!object) return FALSE;
    DWORD flags = 0;
    if (kind == JobObjectExtendedLimitInformation && information &&
        size >= sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION)) {
        flags = static_cast<JOBOBJECT_EXTENDED_LIMIT_INFORMATION*>(information)->BasicLimitInformation.LimitFlags;
    } else if (kind == JobObjectBasicLimitInformation && information &&
               size >= sizeof(JOBOBJECT_BASIC_LIMIT_INFORMATION)) {
        flags = static_cast<JOBOBJECT_BASIC_LIMIT_INFORMATION*>(information)->LimitFlags;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the kill-on-close bit is acted on, and flags without it turn the limit off again:
    // LimitFlags of 0 ends a running watchdog without killing the members.
    return object->SetKillOnClose((flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0) ? TRUE : FALSE;
}

BOOL AssignProcessToJobObject(HANDLE job, HANDLE process) {
    auto object = FindHandleOf<JobObject>(job);
    return object && object->Assign(process) ? TRUE : FALSE;
}
