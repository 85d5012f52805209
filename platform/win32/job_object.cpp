#include "platform/win32/job_object.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/kernel_object.h"
#include "platform/win32/process.h"

using namespace velmora::win32;

namespace {

constexpr int kMaxWatchedProcesses = 256;

int KillByPidfd(int pidfd) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0)); }

// Runs in the forked watchdog: only async-signal-safe calls from here on. It collects the pidfds
// the owner sends and, when the owner's end of the socket closes, kills them all.
[[noreturn]] void RunWatchdog(int socket) {
    if (socket != 0) {
        ::dup2(socket, 0);
    }
    ::syscall(SYS_close_range, 1u, ~0u, 0u);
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
        const ssize_t received = ::recvmsg(0, &message, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) break;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                int pidfd;
                std::memcpy(&pidfd, CMSG_DATA(header), sizeof pidfd);
                if (count < kMaxWatchedProcesses) {
                    pidfds[count++] = pidfd;
                } else {
                    ::close(pidfd);
                }
            }
        }
    }
    for (int n = 0; n < count; ++n) KillByPidfd(pidfds[n]);
    ::_exit(0);
}

class JobObject : public KernelObject {
public:
    ~JobObject() override { OnClose(); }

    bool SetKillOnClose(bool kill) {
        std::lock_guard lock(mutex_);
        if (kill && watchdog_socket_ < 0 && !StartWatchdog()) return false;
        if (!kill) StopWatchdog(false);
        kill_on_close_ = kill;
        return true;
    }

    bool Assign(HANDLE process) {
        const int pidfd = DuplicateProcessDescriptor(process);
        if (pidfd < 0) return false;
        std::lock_guard lock(mutex_);
        members_.push_back(pidfd);
        if (watchdog_socket_ >= 0) SendToWatchdog(pidfd);
        return true;
    }

    void OnClose() override {
        std::lock_guard lock(mutex_);
        if (kill_on_close_) {
            for (int pidfd : members_) KillByPidfd(pidfd);
        }
        for (int pidfd : members_) ::close(pidfd);
        members_.clear();
        StopWatchdog(kill_on_close_);
        kill_on_close_ = false;
    }

private:
    // Closing the socket makes the watchdog kill what it watches; without the kill limit it is
    // ended first, so it kills nothing.
    void StopWatchdog(bool let_it_kill) {
        if (watchdog_socket_ < 0) return;
        if (!let_it_kill) ::kill(watchdog_pid_, SIGKILL);
        ::close(watchdog_socket_);
        watchdog_socket_ = -1;
        while (::waitpid(watchdog_pid_, nullptr, 0) < 0 && errno == EINTR) {}
    }

    bool StartWatchdog() {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
            SetLastError(ErrnoToWin32(errno));
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            SetLastError(ErrnoToWin32(errno));
            ::close(sockets[0]);
            ::close(sockets[1]);
            return false;
        }
        if (pid == 0) RunWatchdog(sockets[1]);
        ::close(sockets[1]);
        watchdog_socket_ = sockets[0];
        watchdog_pid_ = pid;
        for (int pidfd : members_) SendToWatchdog(pidfd);
        return true;
    }

    void SendToWatchdog(int pidfd) {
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
        while (::sendmsg(watchdog_socket_, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
    }

    std::mutex mutex_;
    std::vector<int> members_;
    bool kill_on_close_ = false;
    int watchdog_socket_ = -1;
    pid_t watchdog_pid_ = -1;
};

}  // namespace

HANDLE CreateJobObjectW(LPSECURITY_ATTRIBUTES, LPCWSTR) {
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
    return object->SetKillOnClose((flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0) ? TRUE : FALSE;
}

BOOL AssignProcessToJobObject(HANDLE job, HANDLE process) {
    auto object = FindHandleOf<JobObject>(job);
    return object && object->Assign(process) ? TRUE : FALSE;
}
