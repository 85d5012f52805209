#pragma once
// One child program started directly or through the shell's "open", and the server end of a
// named pipe. Result codes of the starts: 0 started, -23 program not found, -22 anything else
// (a command text over its length limit included).

#include <string>
#include <vector>

#include "platform/win32/kernel_types.h"

constexpr int kChildStarted = 0;
constexpr int kChildOtherFailure = -22;
constexpr int kChildNotFound = -23;

class CChildProcess {
public:
    CChildProcess() = default;
    // Waits a bounded time for a child that still runs (kDestructorWaitMs), then lets it go.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    static constexpr DWORD kDestructorWaitMs = 30000;
    static constexpr std::size_t kCommandLimit = 32767;
    static constexpr std::size_t kParametersLimit = 8192;

    void SetStdInput(HANDLE handle) { stdInput_ = handle; }
    void SetStdOutput(HANDLE handle) { stdOutput_ = handle; }

    // Program path and arguments joined by single blanks, unquoted: callers quote what needs it.
    int Start(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden);
    // The shell's "open" of the program with the arguments joined by single blanks.
    int ShellStart(const std::wstring& program, const std::vector<std::wstring>& arguments, bool hidden);

    // True with the exit code once the child has ended (or when there is none); false while it runs.
    bool Wait(bool infinite, DWORD& exitCode);
    bool WaitFor(DWORD milliseconds, DWORD& exitCode);
    // Ends a running child with exit code 1; true without a child.
    bool Terminate();
    void CloseProcess();

    const std::wstring& GetCommandText() const { return commandText_; }
    HANDLE GetProcessHandle() const { return process_; }

private:
    std::wstring commandText_;
    HANDLE stdInput_ = INVALID_HANDLE_VALUE;
    HANDLE stdOutput_ = INVALID_HANDLE_VALUE;
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
};

class CNamedPipeServer {
public:
    CNamedPipeServer(const std::wstring& name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outSize,
                     DWORD inSize, DWORD defaultTimeout, LPSECURITY_ATTRIBUTES attributes);

    HANDLE GetHandle() const { return pipe_; }
    void Close();
    // The connected handle once a client has connected within the time, else INVALID_HANDLE_VALUE.
    // For pipes created with FILE_FLAG_OVERLAPPED; a wait that times out cancels its connect.
    HANDLE WaitForClient(DWORD milliseconds);

private:
    HANDLE pipe_;
    HANDLE connected_ = INVALID_HANDLE_VALUE;
};
