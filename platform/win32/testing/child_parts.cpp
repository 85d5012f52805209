/*
 * Small jobs for a second process, so that tests can see named objects, pipes, files, the registry
 * and windows used across a process boundary. Win32ChildParts maps a part's name to its function,
 * which reports its progress as text through Say and returns an exit code. Parts that hold a
 * resource block in WaitForInputEnd, so the parent decides how long it is held, and process exit
 * then releases the handle.
 */
#include "platform/win32/testing/child_parts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/command_line.h"
#include "platform/win32/file_api.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/job_object.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/module.h"
#include "platform/win32/named_mutex.h"
#include "platform/win32/named_pipe.h"
#include "platform/win32/process.h"
#include "platform/win32/registry.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"
#include "platform/win32/window_constants.h"

namespace velmora::win32 {
namespace {

using testing::ChildArguments;
using testing::Say;
using testing::WaitForInputEnd;
using Arguments = ChildArguments;

// Opens the named mutex without taking ownership and keeps the handle until input ends, so the
// name stays in use. CreateMutexW also succeeds when the name exists, so only the last error
// separates "exists" from "created"; it must be read before any other call.
int HoldMutex(const Arguments& args) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Utf8ToWide(args.at(0)).c_str());
    Say(!mutex                                   ? "error " + std::to_string(GetLastError())
        : GetLastError() == ERROR_ALREADY_EXISTS ? "exists"
                                                 : "created");
    WaitForInputEnd();
    return 0;
}

int PipeClient(const Arguments& args) {
    const std::wstring name = L"\\\\.\\pipe\\" + Utf8ToWide(args.at(0));
    HANDLE pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        Say("error " + std::to_string(GetLastError()));
        return 1;
    }
    Say("connected");
    if (args.size() < 2) {  // a silent peer, until it is killed
        for (;;) ::pause();
    }
    // The greeting may come in pieces, as a slow writer would send it.
    const std::string greeting = args[1];
    DWORD written = 0;
    // Two bytes per write: a greeting of five bytes goes out as 2, 2 and 1, the minimum keeping
    // the last write inside the string.
    for (std::size_t at = 0; at < greeting.size(); at += 2) {
        WriteFile(pipe, greeting.data() + at, static_cast<DWORD>(std::min<std::size_t>(2, greeting.size() - at)),
                  &written, nullptr);
    }
    // A read may stop inside a line or bring several, so bytes collect here until a newline
    // completes them. After "ab\ncd" the line ab is reported and cd waits for the next read; an
    // unfinished line is not reported at the end.
    std::string pending;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        pending.append(buffer, read);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            Say("line " + pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // The error is read before CloseHandle can change it, as it tells the parent why reading
    // stopped.
    Say("closed " + std::to_string(GetLastError()));
    CloseHandle(pipe);
    return 0;
}

// Prefix a and count 3 give the values a0, a1 and a2 holding 0, 1 and 2. The key is opened and
// closed again for each value, so several processes running this part can interleave on the same
// key.
int WriteRegistry(const Arguments& args) {
    const std::wstring prefix = Utf8ToWide(args.at(0));
    const int count = std::atoi(args.at(1).c_str());
    for (int n = 0; n < count; ++n) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Velmora\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            Say("error create");
            return 1;
        }
        const DWORD value = static_cast<DWORD>(n);
        const std::wstring name = prefix + std::to_wstring(n);
        if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) !=
            ERROR_SUCCESS) {
            Say("error set");
            return 1;
        }
        RegCloseKey(key);
    }
    Say("done");
    return 0;
}

int OpenFile(const Arguments& args) {
    // Base 0 accepts decimal, octal and 0x notation, so 3 and 0x3 mean the same share mode.
    const DWORD share = static_cast<DWORD>(std::strtoul(args.at(1).c_str(), nullptr, 0));
    HANDLE file = CreateFileW(Utf8ToWide(args.at(0)).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    Say(file == INVALID_HANDLE_VALUE ? "error " + std::to_string(GetLastError()) : "opened");
    WaitForInputEnd();
    return 0;
}

// Starts a sleeping child in a kill-on-close job, reports the child's id and waits to be killed.
int OwnJob(const Arguments&) {
    HANDLE job = CreateJobObjectW(nullptr, L"VelmoraLoading");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // The job handle is deliberately not closed in this function: it closes when this process
    // dies, and that ends the child.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    wchar_t self[4096];
    GetModuleFileNameW(nullptr, self, 4096);
    // The path is quoted because it may contain spaces. The string must be writable, as
    // CreateProcessW may change its command line in place.
    std::wstring command = QuoteArgument(self) + L" sleep";
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ||
        !AssignProcessToJobObject(job, process.hProcess)) {
        Say("error " + std::to_string(GetLastError()));
        return 1;
    }
    Say("child " + std::to_string(process.dwProcessId));
    WaitForInputEnd();
    return 0;
}

// The thread that creates the window, set before the window exists so that ReportingWindowProc can
// tell whether a message runs on it.
DWORD g_ui_thread = 0;

// Reports a WM_COPYDATA block with its number, its bytes in hex, the sender's process and the
// thread it ran on. The reply is 0x1000 plus the size, so a block of 3 bytes answers 0x1003, which
// the sender can tell from a plain 0 or 1.
LRESULT ReportingWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        std::string hex;
        for (DWORD n = 0; n < data->cbData; ++n) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(data->lpData)[n]);
            hex += digits;
        }
        Say("copydata " + std::to_string(data->dwData) + " " + hex + " from " +
            std::to_string(RemoteSenderProcessId()) +
            (GetCurrentThreadId() == g_ui_thread ? " on-ui-thread" : " elsewhere"));
        return 0x1000 + data->cbData;
    }
    // The quit message makes GetMessageW return 0, which ends the loop in ShowWindowPart.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wparam, lparam);
}

// A top-level window of the given class and title, served until it is closed.
int ShowWindowPart(const Arguments& args) {
    g_ui_thread = GetCurrentThreadId();
    EnableCrossProcessWindows();
    const std::wstring class_name = Utf8ToWide(args.at(0));
    const std::wstring title = Utf8ToWide(args.at(1));
    WNDCLASSEXW window_class;
    window_class.lpfnWndProc = ReportingWindowProc;
    window_class.lpszClassName = class_name.c_str();
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, class_name.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    Say(window ? "ready" : "error " + std::to_string(GetLastError()));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    Say("closed");
    return 0;
}

// Reads the text at the start of a named block of shared memory and writes its answer after it.
int ShareMemory(const Arguments& args) {
    HANDLE section = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, Utf8ToWide(args.at(0)).c_str());
    if (!section) {
        Say("error " + std::to_string(GetLastError()));
        return 1;
    }
    auto* view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    Say(std::string("read ") + view);
    // The answer starts at byte 32 whatever the length of the text before it, so that text stays
    // whole only with at most 31 bytes and its NUL.
    std::strcpy(view + 32, args.at(1).c_str());
    UnmapViewOfFile(view);
    CloseHandle(section);
    return 0;
}

}  // namespace

// Starts from the common parts, which must supply the "sleep" that OwnJob launches, as it is not
// added here.
testing::ChildParts Win32ChildParts() {
    testing::ChildParts parts = testing::CommonChildParts();
    parts.insert({
        {"mutex", HoldMutex},
        {"pipe-client", PipeClient},
        {"registry", WriteRegistry},
        {"open-file", OpenFile},
        {"job-owner", OwnJob},
        {"window", ShowWindowPart},
        {"shm", ShareMemory},
    });
    return parts;
}

}  // namespace velmora::win32
