#pragma once
// The Tolvane crash catcher's interface. The library exports getBLLDumpCatchMgrExportInterface
// (no arguments), which returns the export interface; its dump-catch manager installs the crash
// handlers when the first observer registers. On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) it writes a crash record into the data folder, calls each observer's OnCatch on the
// crashing thread, and lets the process end with the signal. The record ("crash/crash-<time>-
// <process>.txt") holds lines "signal:", "address:", "process:", "time:", "program:",
// "version:", "code:" (the exception code below) and then the backtrace.

#include <cstdint>

// What the catcher knows of a crash, in the shape the observers read.
struct EXCEPTION_RECORD {
    std::uint32_t ExceptionCode = 0;  // 0xC0000005 access violation, 0xC000001D illegal
                                      // instruction, 0xC0000094 division, 0x40000015 abort
    std::uint32_t ExceptionFlags = 0;  // 1: not continuable (always, here)
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    void* ExceptionAddress = nullptr;  // the faulting address (or the instruction for SIGILL/SIGFPE)
    std::uint32_t NumberParameters = 0;
    std::uintptr_t ExceptionInformation[15] = {};  // [0]: the signal number
};

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord = nullptr;
    void* ContextRecord = nullptr;  // the signal handler's ucontext_t
};

// Implemented by the viewer; kept registered until the process ends.
class CDumpCatchObserverBase {
public:
    // A crash: the exception (null record when unknown) and the catcher's text (the path of the
    // crash record and the signal). Runs inside the signal handler, so it may do only
    // async-signal-safe work (no locks, no allocation, no network, no windows); an observer that
    // has not returned after a second ends with the process. Returns 1.
    virtual int OnCatch(EXCEPTION_POINTERS* exception, const char* text) = 0;
    virtual ~CDumpCatchObserverBase() = default;
    // Version information, user id and machine code of the running program.
    virtual void SetUserInfo(const char* versionInfo, const char* userId, const char* machineCode) = 0;
};

class IBLLDumpCatchMgr {
public:
    // Installs the crash handlers (once) and adds the observer (up to eight).
    virtual void RegisterObserver(CDumpCatchObserverBase* observer) = 0;

protected:
    ~IBLLDumpCatchMgr() = default;
};

class IBLLDumpCatchMgrExportInterface {
public:
    virtual IBLLDumpCatchMgr* GetDumpCatchMgr() = 0;

protected:
    ~IBLLDumpCatchMgrExportInterface() = default;
};

extern "C" {
inline constexpr const char kTolvaneRootExport[] = "getBLLDumpCatchMgrExportInterface";
using GetBLLDumpCatchMgrExportInterfaceFn = IBLLDumpCatchMgrExportInterface* (*)();
}
