#pragma once
// The splash program shown while the viewer starts. The viewer starts it with the name of a pipe
// it serves and goes on building its window while the splash comes up; the splash's greeting is
// awaited (within 5 s of the start) before the first line is sent. Then come progress and state
// lines, and finally an exit line, after which the viewer waits a bounded time for the splash to
// go. The splash sits in a job that
// kills it when the viewer ends, however the viewer ends, so it never outlives the viewer.
// UI thread only.

#include <string>
#include <string_view>

#include "foundation/child_process.h"
#include "foundation/splash_pipe.h"

inline constexpr wchar_t kSplashPipeName[] = L"\\\\.\\pipe\\Velmora";
inline constexpr wchar_t kSplashJobName[] = L"VelmoraLoading";
inline constexpr wchar_t kSplashProgramName[] = L"QmSetupLoading";
inline constexpr wchar_t kSplashResourceFolder[] = L"loading_uires";

class CStartupPipe {
public:
    // How long Exit waits for the splash to go before it ends it.
    static constexpr DWORD kExitWaitMs = 5000;

    // The process's one splash pipe, made on first use and closed at exit.
    static CStartupPipe& Instance();

    explicit CStartupPipe(std::wstring pipeName = kSplashPipeName);
    ~CStartupPipe();
    CStartupPipe(const CStartupPipe&) = delete;
    CStartupPipe& operator=(const CStartupPipe&) = delete;

    // The splash program; by default QmSetupLoading in the program folder.
    void SetProgram(std::wstring program) { program_ = std::move(program); }

    // Starts the splash with the resource folder and puts it into the job, without waiting for
    // its greeting. The start code of CChildProcess::Start: 0 started, -23 program not found,
    // -22 other failure.
    int Start(const std::wstring& resourceFolder);
    // Waits for the greeting still awaited, up to 5 s after Start (a splash that does not greet
    // in time is ended), and tells how it went.
    SplashGreeting Greeting();

    // Lines to the splash, each after its greeting; a splash that is gone makes them fail without
    // notice.
    void SetProgress(int percent);
    void SetState(std::string_view utf8Text);
    // Tells the splash to exit and waits for it, at most kExitWaitMs, then Close.
    void Exit();
    // Ends the job (which kills a splash that still runs) and the child, when there is one.
    void Close();

    HANDLE ProcessHandle() const { return child_.GetProcessHandle(); }

private:
    std::wstring pipeName_;
    std::wstring program_;
    HANDLE job_ = nullptr;
    CChildProcess child_;
    CNamedPipeServer pipe_;
    SplashGreeting greeting_ = SplashGreeting::ChildEnded;
    bool greetingAwaited_ = false;
    DWORD startTicks_ = 0;
};
