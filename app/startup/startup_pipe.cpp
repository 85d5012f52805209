#include "app/startup/startup_pipe.h"

#include "foundation/wait_clock.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/file_api.h"
#include "platform/win32/job_object.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/named_pipe.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr DWORD kPipeBufferSize = 10240;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

CStartupPipe& CStartupPipe::Instance() {
    static CStartupPipe pipe;
    return pipe;
}

CStartupPipe::CStartupPipe(std::wstring pipeName)
    : pipeName_(std::move(pipeName)),
      program_(velmora::win32::Utf8ToWide(velmora::win32::ProgramFolder()) + L"/" + kSplashProgramName),
      pipe_(pipeName_, PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, kPipeBufferSize,
            kPipeBufferSize, 0, nullptr) {}

CStartupPipe::~CStartupPipe() {
    Close();
    pipe_.Close();
}

int CStartupPipe::Start(const std::wstring& resourceFolder) {
    const int code = child_.Start(Quoted(program_), {L"--pipename", pipeName_, L"--pid",
                                                     std::to_wstring(GetCurrentProcessId()), L"--resoure_dir",
                                                     Quoted(resourceFolder)},
                                  false);
    if (code != kChildStarted || !child_.GetProcessHandle()) return code;
    // The greeting is awaited by the first line, so the splash comes up while the caller works.
    greetingAwaited_ = true;
    startTicks_ = WaitTicks();
    job_ = CreateJobObjectW(nullptr, kSplashJobName);
    if (job_) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        AssignProcessToJobObject(job_, child_.GetProcessHandle());
    }
    return code;
}

SplashGreeting CStartupPipe::Greeting() {
    if (greetingAwaited_) {
        greetingAwaited_ = false;
        const DWORD spent = WaitTicks() - startTicks_;
        greeting_ = WaitForSplashGreeting(pipe_.GetHandle(), child_,
                                          spent < kSplashGreetingWaitMs ? kSplashGreetingWaitMs - spent : 0);
    }
    return greeting_;
}

void CStartupPipe::SetProgress(int percent) {
    Greeting();
    WriteSplashLine(pipe_.GetHandle(), SplashProgressLine(percent));
}

void CStartupPipe::SetState(std::string_view utf8Text) {
    Greeting();
    WriteSplashLine(pipe_.GetHandle(), SplashStateLine(utf8Text));
}

void CStartupPipe::Exit() {
    Greeting();
    WriteSplashLine(pipe_.GetHandle(), SplashExitLine());
    OutputDebugStringW(L"等待启动动画退出\n");
    // A splash that does not go in time must not hold the main window back; one that goes ends
    // the wait at once.
    DWORD exitCode = 0;
    for (DWORD waited = 0; !child_.Wait(false, exitCode);) {
        if (waited >= kExitWaitMs) {
            OutputDebugStringW(L"启动动画未按时退出，已结束\n");
            break;
        }
        waited += WaitSleepUnless(kSplashPollMs, [this, &exitCode](DWORD ms) { child_.WaitFor(ms, exitCode); });
    }
    OutputDebugStringW(L"动画退出成功\n");
    Close();
}

void CStartupPipe::Close() {
    greetingAwaited_ = false;
    if (job_) CloseHandle(job_);
    job_ = nullptr;
    child_.Terminate();
}
