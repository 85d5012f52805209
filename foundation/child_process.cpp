/*
 * Starts a child program, waits for it or ends it, and accepts one client on a named pipe. Start
 * and ShellStart store the process handle that the waits, Terminate and the destructor work on; a
 * null handle means there is no child, and these then succeed at once. The standard handles have
 * to be set before Start, and ShellStart does not use them. The pipe class keeps its connected
 * handle, so repeated waits return it without connecting again.
 */
#include "foundation/child_process.h"

#include "platform/win32/event.h"
#include "platform/win32/named_pipe.h"
#include "platform/win32/process.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/window_constants.h"

namespace {

// Each part followed by one blank, the last blank dropped (there is none for an empty list).
std::wstring JoinWithBlanks(const std::wstring* first, const std::vector<std::wstring>& rest) {
    std::wstring text;
    if (first) text += *first + L' ';
    for (const auto& part : rest) text += part + L' ';
    if (!text.empty()) text.pop_back();
    return text;
}

// Reads the thread's last error, so it has to run right after the failing call, before anything
// else can change that error.
int StartFailure() { return GetLastError() == ERROR_FILE_NOT_FOUND ? kChildNotFound : kChildOtherFailure; }

}  // namespace

CChildProcess::~CChildProcess() {
    if (process_) {
        DWORD ignored = 0;
        // The result is not looked at: a child still running after 30 seconds is not ended, only
        // its handles are closed.
        WaitFor(kDestructorWaitMs, ignored);
        CloseHandle(process_);
    }
    if (thread_) CloseHandle(thread_);
}

int CChildProcess::Start(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden) {
    std::wstring command = JoinWithBlanks(&program, arguments);
    if (command.size() + 1 > kCommandLimit) return kChildOtherFailure;  // counted with the dropped blank
    // CreateProcessW may write into the command buffer, so the text for GetCommandText is copied
    // before the call.
    commandText_ = command;
    STARTUPINFOW startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = static_cast<WORD>(hidden ? SW_HIDE : SW_SHOWNORMAL);
    startup.hStdInput = stdInput_;
    startup.hStdOutput = stdOutput_;
    startup.hStdError = stdOutput_;
    PROCESS_INFORMATION information;
    // Without a separate program name, Windows takes the program from the front of the command
    // text. TRUE lets the child inherit handles, which the redirected input and output rely on.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &information)) {
        return StartFailure();
    }
    process_ = information.hProcess;
    thread_ = information.hThread;
    return kChildStarted;
}

int CChildProcess::ShellStart(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden) {
    const std::wstring parameters = JoinWithBlanks(nullptr, arguments);
    if (parameters.size() > kParametersLimit) return kChildOtherFailure;
    SHELLEXECUTEINFOW information;
    // Without this flag the shell returns no process handle. Even with it the handle can be null
    // when no new process was launched, and Wait then returns true at once.
    information.fMask = SEE_MASK_NOCLOSEPROCESS;
    information.lpVerb = L"open";
    information.lpFile = program.c_str();
    information.lpParameters = parameters.c_str();
    information.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    commandText_ = parameters;
    if (!ShellExecuteExW(&information)) return StartFailure();
    process_ = information.hProcess;
    return kChildStarted;
}

bool CChildProcess::Wait(bool infinite, DWORD& exitCode) { return WaitFor(infinite ? INFINITE : 0, exitCode); }

bool CChildProcess::WaitFor(DWORD milliseconds, DWORD& exitCode) {
    // exitCode is left untouched here and on a timeout, so callers set a starting value.
    if (!process_) return true;
    if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return false;
    GetExitCodeProcess(process_, &exitCode);
    return true;
}

bool CChildProcess::Terminate() { return !process_ || TerminateProcess(process_, 1); }

// Lets go of the child without waiting: with process_ null, the destructor skips its wait of up to
// 30 seconds.
void CChildProcess::CloseProcess() {
    if (process_) CloseHandle(process_);
    process_ = nullptr;
}

CNamedPipeServer::CNamedPipeServer(const std::wstring& name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                                   DWORD outSize, DWORD inSize, DWORD defaultTimeout, LPSECURITY_ATTRIBUTES attributes)
    : pipe_(CreateNamedPipeW(name.c_str(), openMode, pipeMode, maxInstances, outSize, inSize, defaultTimeout,
                             attributes)) {}

void CNamedPipeServer::Close() {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
}

HANDLE CNamedPipeServer::WaitForClient(DWORD milliseconds) {
    if (pipe_ == INVALID_HANDLE_VALUE || connected_ != INVALID_HANDLE_VALUE) return connected_;
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    OVERLAPPED overlapped;
    overlapped.hEvent = event;
    // On an overlapped pipe this call returns zero even when all is well, so the last error
    // decides. ERROR_PIPE_CONNECTED means the client came between creating the pipe and this call;
    // ERROR_IO_PENDING means it is still awaited.
    if (!ConnectNamedPipe(pipe_, &overlapped)) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            connected_ = pipe_;
        } else if (error == ERROR_IO_PENDING) {
            if (WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0) {
                connected_ = pipe_;
            } else {
                CancelIo(pipe_);  // the pending connect must not outlive its event
            }
        }
    }
    CloseHandle(event);
    return connected_;
}
