#include "platform/partners/tolvane/crash_catcher.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/partners/common/data_folder.h"
#include "platform/partners/tolvane/signal_safe_text.h"
#include "platform/win32/program_version.h"

namespace velmora::tolvane {
namespace {

struct CaughtSignal {
    int number;
    const char* name;
    std::uint32_t code;  // the exception code observers read
};

constexpr CaughtSignal kCaughtSignals[] = {
    {SIGSEGV, "SIGSEGV", 0xC0000005u}, {SIGBUS, "SIGBUS", 0xC0000005u}, {SIGFPE, "SIGFPE", 0xC0000094u},
    {SIGILL, "SIGILL", 0xC000001Du},   {SIGABRT, "SIGABRT", 0x40000015u},
};

const CaughtSignal* FindSignal(int number) {
    for (const auto& caught : kCaughtSignals) {
        if (caught.number == number) return &caught;
    }
    return nullptr;
}

// How long the observers may take inside the handler: one that blocks (on a lock the crashed
// thread held, say) cannot keep a crashed process alive.
constexpr unsigned kObserverSeconds = 1;

// Big enough for the record writer and the observers' first steps after a stack overflow.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// Kept for the life of the process (and reachable, so leak checkers know it is not lost).
char* g_alternateStack = nullptr;
std::atomic<bool> g_handling{false};

void WriteAll(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0) return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteText(int fd, const SignalSafeText& text) { WriteAll(fd, text.c_str(), text.size()); }

// The signal takes its default action again and reaches this thread.
void RestoreDefault(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

// Ends the process with the signal's own status, as if no handler had been installed.
[[noreturn]] void DieWith(int signal) {
    RestoreDefault(signal);
    ::raise(signal);
    ::_exit(128 + signal);  // only reached when the signal could not end the process
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    // A crash while a crash is handled (in an observer, or on another thread) ends at once.
    if (g_handling.exchange(true)) DieWith(signal);
    void* address = info ? info->si_addr : nullptr;
    CrashCatcher::Instance().Catch(signal, address, context);
    DieWith(signal);
}

std::string ProgramPath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace

CrashCatcher& CrashCatcher::Instance() {
    static CrashCatcher catcher;
    return catcher;
}

void CrashCatcher::RegisterObserver(CDumpCatchObserverBase* observer) {
    static std::mutex registering;
    std::lock_guard lock(registering);
    Install();
    if (!observer) return;
    for (auto& slot : observers_) {
        if (slot.load() == observer) return;
        CDumpCatchObserverBase* empty = nullptr;
        if (slot.compare_exchange_strong(empty, observer)) {
            observer->SetUserInfo(version_.c_str(), "", partners::MachineCode().c_str());
            return;
        }
    }
}

void CrashCatcher::Install() {
    if (installed_) return;
    folder_ = partners::DataSubfolder("crash");
    program_ = ProgramPath();
    version_ = VELMORA_VERSION;
    // The first backtrace loads the unwinder; doing it here keeps the handler free of that.
    void* frames[1];
    ::backtrace(frames, 1);

    stack_t stack{};
    g_alternateStack = new char[kAlternateStackSize];
    stack.ss_sp = g_alternateStack;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (const auto& caught : kCaughtSignals) ::sigaction(caught.number, &action, nullptr);
    installed_ = true;
}

int CrashCatcher::WriteRecord(int signal, void* address, char* path, std::size_t pathSize) const {
    const CaughtSignal* caught = FindSignal(signal);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);

    SignalSafeText name;
    name.Append(folder_.c_str());
    name.Append("crash-");
    name.AppendDecimal(static_cast<std::uint64_t>(now.tv_sec));
    name.Append("-");
    name.AppendDecimal(static_cast<std::uint64_t>(::getpid()));
    name.Append(".txt");
    std::strncpy(path, name.c_str(), pathSize - 1);
    path[pathSize - 1] = '\0';

    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    SignalSafeText head;
    head.Append("signal: ");
    head.AppendDecimal(static_cast<std::uint64_t>(signal));
    head.Append(" (");
    head.Append(caught ? caught->name : "?");
    head.Append(")\naddress: ");
    head.AppendHex(reinterpret_cast<std::uintptr_t>(address));
    head.Append("\nprocess: ");
    head.AppendDecimal(static_cast<std::uint64_t>(::getpid()));
    head.Append("\ntime: ");
    head.AppendDecimal(static_cast<std::uint64_t>(now.tv_sec));
    head.Append("\nprogram: ");
    head.Append(program_.c_str());
    head.Append("\nversion: ");
    head.Append(version_.c_str());
    head.Append("\ncode: ");
    head.AppendHex(caught ? caught->code : 0);
    head.Append("\nbacktrace:\n");
    WriteText(fd, head);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
    return 0;
}

void CrashCatcher::Catch(int signal, void* address, void* context) {
    char path[512];
    const bool written = WriteRecord(signal, address, path, sizeof path) == 0;

    const CaughtSignal* caught = FindSignal(signal);
    EXCEPTION_RECORD record;
    record.ExceptionCode = caught ? caught->code : 0;
    record.ExceptionFlags = 1;
    record.ExceptionAddress = address;
    record.NumberParameters = 1;
    record.ExceptionInformation[0] = static_cast<std::uintptr_t>(signal);
    EXCEPTION_POINTERS pointers;
    pointers.ExceptionRecord = &record;
    pointers.ContextRecord = context;

    SignalSafeText text;
    text.Append(caught ? caught->name : "signal");
    text.Append(" at ");
    text.AppendHex(reinterpret_cast<std::uintptr_t>(address));
    text.Append(written ? ", record " : ", no record written");
    if (written) text.Append(path);
    // An alarm that nothing handles ends the process.
    RestoreDefault(SIGALRM);
    ::alarm(kObserverSeconds);
    for (auto& slot : observers_) {
        if (CDumpCatchObserverBase* observer = slot.load()) observer->OnCatch(&pointers, text.c_str());
    }
}

}  // namespace velmora::tolvane
