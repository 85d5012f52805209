/*
 * Starts, watches and ends processes through pidfds, descriptors that become readable when their
 * process ends. CreateProcessW splits the command line, finds the executable with FindProgram and
 * passes a SpawnRequest to SpawnProcess, which wraps the new child in a ProcessObject behind a
 * handle. The wait, exit code and termination calls work on that object, which reaps its child the
 * first time it sees that it has ended. A child not yet reaped when its object goes is passed to a
 * background thread. OpenProcess makes the same kind of object for a process that is watched but
 * not reaped.
 */
#include "platform/win32/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

extern char** environ;

namespace velmora::win32 {

namespace {

int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A pidfd stays tied to its process, so the signal cannot hit a later process that got the same
// pid.
int PidfdSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Children whose handles were closed before they ended (a web page's opener, a folder shown in
// the file manager): a thread of the reaper's own waits for them and reaps each as it ends, so
// none stays behind as a zombie while the program runs on.
class OrphanReaper {
public:
    // Never destroyed, because the detached thread goes on using it until the program ends.
    static OrphanReaper& Instance() {
        static auto* reaper = new OrphanReaper;
        return *reaper;
    }
    // Takes over the pidfd, which Run closes. The descriptor is queued before the wake-up is
    // written, so the thread finds it once it wakes.
    void Adopt(int pidfd) {
        std::lock_guard lock(mutex_);
        adopted_.push_back(pidfd);
        // The thread starts with the first orphan; the flag is read and set under the lock, so
        // there is just one.
        if (!started_) {
            started_ = true;
            std::thread([this] { Run(); }).detach();
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
    }

private:
    // Non-blocking, since Run also reads it after rounds in which a child, not an adoption, ended
    // the poll.
    OrphanReaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void Run() {
        std::vector<int> waiting;
        for (;;) {
            {
                // Moves the new descriptors to a list private to the thread, so that neither poll
                // nor waitid runs under the lock and Adopt does not wait for them.
                std::lock_guard lock(mutex_);
                waiting.insert(waiting.end(), adopted_.begin(), adopted_.end());
                adopted_.clear();
            }
            std::vector<pollfd> watched{{wake_, POLLIN, 0}};
            for (const int pidfd : waiting) watched.push_back({pidfd, POLLIN, 0});
            // Waits without a time limit; an interrupted poll just goes on to a round of checks
            // that finds what it finds.
            if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
            std::uint64_t count;
            // Sets the counter back to zero; left as it is, it would make each later poll return
            // at once. An adoption that slips in just before this read is not lost, as the next
            // round takes the queue before it polls.
            [[maybe_unused]] auto drained = ::read(wake_, &count, sizeof count);
            // With WNOHANG a child still running gives success and a zero si_pid, and stays in the
            // list. A reaped child, or one waitid cannot wait for, is closed and removed.
            std::erase_if(waiting, [](int pidfd) {
                siginfo_t info{};
                if (::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG) == 0 && info.si_pid == 0)
                    return false;
                ::close(pidfd);
                return true;
            });
        }
    }

    const int wake_;
    std::mutex mutex_;
    std::vector<int> adopted_;
    bool started_ = false;
};

// Owns the pidfd. child_ tells whether this process is the parent and so has to reap. mutex_
// guards ended_, exit_code_ and termination_code_; ended_ goes from false to true once and never
// back.
class ProcessObject : public KernelObject {
public:
    ProcessObject(pid_t pid, int pidfd, bool child) : pid_(pid), pidfd_(pidfd), child_(child) {}
    ~ProcessObject() override {
        std::lock_guard lock(mutex_);
        // ended_ tells what was seen, not what happened: a child that ended unnoticed also goes to
        // the reaper, which collects it at once.
        if (child_ && !ended_) {
            OrphanReaper::Instance().Adopt(pidfd_);
        } else {
            ::close(pidfd_);
        }
    }

    DWORD Wait(DWORD milliseconds) override {
        if (HasEnded()) return WAIT_OBJECT_0;
        // Polls without the mutex, so another thread can call Terminate or ask for the exit code
        // during a long wait.
        const int ready = PollOne(pidfd_, POLLIN, milliseconds);
        if (ready < 0) {
            SetLastError(ErrnoToWin32(errno));
            return WAIT_FAILED;
        }
        if (ready == 0) return WAIT_TIMEOUT;
        std::lock_guard lock(mutex_);
        // Several waiters may get here for the same end; the first collects and the others return
        // early.
        Collect();
        return WAIT_OBJECT_0;
    }

    bool HasEnded() {
        std::lock_guard lock(mutex_);
        if (!ended_ && PollOne(pidfd_, POLLIN, 0) > 0) Collect();
        return ended_;
    }

    DWORD ExitCode() {
        // HasEnded takes the mutex itself, so it has to run before the lock below: std::mutex is
        // not recursive.
        if (!HasEnded()) return STILL_ACTIVE;
        std::lock_guard lock(mutex_);
        return exit_code_;
    }

    bool Terminate(UINT code) {
        std::lock_guard lock(mutex_);
        if (ended_) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // Kept for Collect, because a process killed by SIGKILL carries no exit code of its own.
        termination_code_ = code;
        // ESRCH means that the process ended before the signal came, which counts as success. Its
        // real status then wins: after Terminate(7), a child that had already exited with 0 still
        // reports 0.
        if (PidfdSignal(pidfd_, SIGKILL) != 0 && errno != ESRCH) {
            SetLastError(ErrnoToWin32(errno));
            return false;
        }
        return true;
    }

    pid_t pid() const { return pid_; }
    int pidfd() const { return pidfd_; }

private:
    // Called once the pidfd is readable: the process has ended.
    void Collect() {
        // The caller holds mutex_. A child can be reaped once, so a second waitid would fail.
        if (ended_) return;
        // Set before the status is read: if waitid fails, the process still counts as ended, with
        // exit code 0.
        ended_ = true;
        if (!child_) return;  // another parent's process: its exit code is not ours to read
        siginfo_t info{};
        int result;
        do {
            result = ::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED);
        } while (result != 0 && errno == EINTR);
        if (result != 0) return;
        // Three outcomes: a normal exit gives its own status, a SIGKILL after Terminate gives the
        // requested code, and another signal gives 128 plus its number. SIGSEGV, 11, gives 139; a
        // SIGKILL that Terminate did not ask for gives 137.
        if (info.si_code == CLD_EXITED) {
            exit_code_ = static_cast<DWORD>(info.si_status);
        } else if (termination_code_ && info.si_status == SIGKILL) {
            exit_code_ = *termination_code_;
        } else {
            exit_code_ = 128 + static_cast<DWORD>(info.si_status);
        }
    }

    std::mutex mutex_;
    const pid_t pid_;
    const int pidfd_;
    const bool child_;
    bool ended_ = false;
    DWORD exit_code_ = 0;
    std::optional<UINT> termination_code_;
};

// The thread handle of a started process: it ends with the process.
class MainThreadObject : public KernelObject {
public:
    explicit MainThreadObject(std::shared_ptr<ProcessObject> process) : process_(std::move(process)) {}
    DWORD Wait(DWORD milliseconds) override { return process_->Wait(milliseconds); }

private:
    // Keeps the ProcessObject alive, so waiting on the thread handle works even after the process
    // handle is closed.
    std::shared_ptr<ProcessObject> process_;
};

// Ignores case: "Tool.EXE" gives "Tool". An empty result means there is no second name to try, as
// for "tool" or a bare ".exe".
std::string WithoutExeEnding(const std::string& name) {
    if (name.size() <= 4) return {};
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".exe" ? name.substr(0, name.size() - 4) : std::string();
}

// 1 runnable, 0 missing, -1 present but not runnable.
int Probe(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    // The check for a regular file is needed because access also grants X_OK on folders that may
    // be searched.
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return -1;
    return 1;
}

}  // namespace

std::optional<std::string> FindProgram(const std::wstring& wide_name) {
    const std::string name = WideToUtf8(wide_name);
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    std::vector<std::string> folders;
    if (name.find('/') != std::string::npos) {
        // A name with a slash is taken as it stands, so the one prefix to try is empty.
        folders.emplace_back();
    } else {
        folders.push_back(ProgramFolder() + "/");
        folders.emplace_back("./");
        const char* path = std::getenv("PATH");
        std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
        std::size_t start = 0;
        // Runs once more when start equals the length, so an empty last entry counts: "/bin:"
        // gives "/bin/" and then "./", as an empty entry in PATH means the current folder.
        while (start <= list.size()) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            const std::string folder = list.substr(start, end - start);
            folders.push_back(folder.empty() ? "./" : folder + "/");
            start = end + 1;
        }
    }
    // A file that may not be run does not end the search; it just changes the error if nothing
    // better turns up.
    bool denied = false;
    const std::string stem = WithoutExeEnding(name);
    for (const auto& folder : folders) {
        // Both spellings are tried in one folder before the next, so the order of folders
        // outweighs the exact name.
        for (const std::string& candidate : {name, stem}) {
            if (candidate.empty()) continue;
            const int found = Probe(folder + candidate);
            if (found > 0) {
                std::string path = folder + candidate;
                // Made absolute because the child may change folder before it runs the program.
                // From /work, "./tool" becomes "/work/./tool".
                if (path[0] != '/') {
                    char* cwd = ::getcwd(nullptr, 0);
                    if (cwd) path = std::string(cwd) + "/" + path;
                    std::free(cwd);
                }
                return path;
            }
            denied = denied || found < 0;
        }
    }
    SetLastError(denied ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return std::nullopt;
}

HANDLE SpawnProcess(const SpawnRequest& request, DWORD* pid_out) {
    // These actions run in the child, in the order added, before the program is loaded.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.standard) {
        for (int target = 0; target < 3; ++target) {
            const int source = (*request.standard)[target];
            if (source < 0) {
                posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
            } else {
                // dup2 onto itself would keep close-on-exec set; every source is a private descriptor.
                posix_spawn_file_actions_adddup2(&actions, source, target);
            }
        }
    }
    if (request.directory) posix_spawn_file_actions_addchdir_np(&actions, request.directory->c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals would carry over into the new program, so the child starts with
    // none blocked and default handling for the rest.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    // The handling of these two cannot be set, so they are left out of the request.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the two sets above have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // The pointers refer to the strings in request, which outlives the call.
    for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The error comes back as the result, not in errno.
    const int error = ::posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        SetLastError(ErrnoToWin32(error));
        return nullptr;
    }
    // The pid still belongs to this child, even if it has already ended, because nothing has
    // reaped it yet.
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        // Without a pidfd the child cannot be watched; do not leave it running unattended.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    if (pid_out) *pid_out = static_cast<DWORD>(pid);
    // true marks it as our child, so the object or the reaper has to collect it.
    return AddHandle(std::make_shared<ProcessObject>(pid, pidfd, true));
}

// The copy is the caller's to close and stays usable after the handle is closed.
int DuplicateProcessDescriptor(HANDLE process) {
    auto object = FindHandleOf<ProcessObject>(process);
    return object ? ::fcntl(object->pidfd(), F_DUPFD_CLOEXEC, 0) : -1;
}

}  // namespace velmora::win32

using namespace velmora::win32;

BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID environment, LPCWSTR current_directory, LPSTARTUPINFOW startup,
                    LPPROCESS_INFORMATION information) {
    if (!information || (!application && !command_line)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (environment) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::vector<std::wstring> arguments = SplitCommandLine(command_line ? command_line : L"");
    const std::wstring program_name =
        application ? std::wstring(application) : (arguments.empty() ? L"" : arguments[0]);
    // argv needs its first entry: with an application and no command line, the application name
    // fills it.
    if (arguments.empty()) arguments.push_back(program_name);

    const auto program = FindProgram(program_name);
    if (!program) return FALSE;

    SpawnRequest request;
    request.program = *program;
    for (const auto& argument : arguments) request.arguments.push_back(WideToUtf8(argument));
    // An empty folder name is treated like none, so the child stays in ours.
    if (current_directory && *current_directory) request.directory = WideToUtf8(current_directory);
    if (startup && (startup->dwFlags & STARTF_USESTDHANDLES)) {
        std::array<int, 3> descriptors{-1, -1, -1};
        const HANDLE handles[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
        for (int n = 0; n < 3; ++n) {
            // A handle that is not found leaves -1, which SpawnProcess turns into /dev/null.
            if (auto object = FindHandle(handles[n])) descriptors[n] = object->Descriptor();
        }
        request.standard = descriptors;
    }
    DWORD pid = 0;
    HANDLE process = SpawnProcess(request, &pid);
    if (!process) return FALSE;
    information->hProcess = process;
    // Refers to the same ProcessObject as hProcess, so both handles see one end and the child is
    // reaped once.
    information->hThread = AddHandle(std::make_shared<MainThreadObject>(FindHandleOf<ProcessObject>(process)));
    information->dwProcessId = pid;
    // On Linux the main thread's id equals the pid.
    information->dwThreadId = pid;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
    auto object = FindHandleOf<ProcessObject>(process);
    return object && object->Terminate(exit_code) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code) {
    auto object = FindHandleOf<ProcessObject>(process);
    if (!object || !exit_code) return FALSE;
    *exit_code = object->ExitCode();
    return TRUE;
}

DWORD GetProcessId(HANDLE process) {
    // Tested first, as the pseudo handle has no ProcessObject behind it.
    if (process == GetCurrentProcess()) return static_cast<DWORD>(::getpid());
    auto object = FindHandleOf<ProcessObject>(process);
    return object ? static_cast<DWORD>(object->pid()) : 0;
}

void ExitProcess(UINT exit_code) {
    // _exit does not flush stdio buffers, so pending output would be lost without this.
    std::fflush(nullptr);
    ::_exit(static_cast<int>(exit_code & 0xFF));
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

HANDLE OpenProcess(DWORD, BOOL, DWORD process_id) {
    // Opened before the owner is checked, so that a missing process is told apart from another
    // user's. The access argument is ignored.
    const int pidfd = PidfdOpen(static_cast<pid_t>(process_id));
    if (pidfd < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat info {};
    const std::string proc = "/proc/" + std::to_string(process_id);
    // The owner of the folder in /proc stands for the user of the process.
    if (::stat(proc.c_str(), &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(pidfd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // false: it is not ours to reap, so closing the handle just closes the pidfd, and its exit
    // code reads 0 once it has ended.
    return AddHandle(std::make_shared<ProcessObject>(static_cast<pid_t>(process_id), pidfd, false));
}
