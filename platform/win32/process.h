#pragma once
// Child processes started with posix_spawn from an argument vector (never through a shell).
// A program named without a folder is looked for in the program folder, the current folder and
// PATH; a name ending in ".exe" also finds the program without that ending.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/kernel_types.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;

constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
constexpr DWORD SYNCHRONIZE = 0x00100000;

struct STARTUPINFOW {
    DWORD cb = sizeof(STARTUPINFOW);
    LPWSTR lpReserved = nullptr;
    LPWSTR lpDesktop = nullptr;
    LPWSTR lpTitle = nullptr;
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwXSize = 0;
    DWORD dwYSize = 0;
    DWORD dwXCountChars = 0;
    DWORD dwYCountChars = 0;
    DWORD dwFillAttribute = 0;
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
    WORD cbReserved2 = 0;
    BYTE* lpReserved2 = nullptr;
    HANDLE hStdInput = nullptr;
    HANDLE hStdOutput = nullptr;
    HANDLE hStdError = nullptr;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The program is the application name when given, else the first argument of the command line.
// With STARTF_USESTDHANDLES the child's standard handles are the given files or pipes (an
// invalid handle gives /dev/null); otherwise it shares ours. A custom environment is not
// supported (ERROR_NOT_SUPPORTED).
BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags, LPVOID environment,
                    LPCWSTR current_directory, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information);
// A killed process ends with the given exit code. Fails with ERROR_ACCESS_DENIED when the
// process has already ended.
BOOL TerminateProcess(HANDLE process, UINT exit_code);
// STILL_ACTIVE while the process runs; a process ended by another signal gives 128 + signal.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);
DWORD GetProcessId(HANDLE process);
// Ends this process at once with the exit code (its low 8 bits on Linux); standard output is
// flushed, static destructors do not run.
[[noreturn]] void ExitProcess(UINT exit_code);
// The pseudo handle of this process, valid for token queries.
HANDLE GetCurrentProcess();
// A handle to any process of this user; ERROR_ACCESS_DENIED for another user's process,
// ERROR_INVALID_PARAMETER when there is no such process.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);

namespace velmora::win32 {

// The executable the name stands for, or nullopt with the last error set
// (ERROR_FILE_NOT_FOUND, or ERROR_ACCESS_DENIED for a file that may not be run).
std::optional<std::string> FindProgram(const std::wstring& name);

struct SpawnRequest {
    std::string program;                 // full path
    std::vector<std::string> arguments;  // argv, with argv[0]
    std::optional<std::string> directory;
    // Descriptors for 0, 1, 2: -1 gives /dev/null; nullopt shares ours.
    std::optional<std::array<int, 3>> standard;
};

// Starts the program and returns its process handle, or null with the last error set.
// The pid comes back through pid when given.
HANDLE SpawnProcess(const SpawnRequest& request, DWORD* pid = nullptr);

// A new descriptor referring to the process of the handle (a pidfd), or -1.
int DuplicateProcessDescriptor(HANDLE process);

}  // namespace velmora::win32
