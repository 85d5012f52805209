#include "platform/win32/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwctype>
#include <mutex>

#include "platform/win32/command_line.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32 {

namespace {

std::mutex g_opener_mutex;
std::string g_opener_override;

std::wstring Lower(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool IsWebAddress(std::wstring_view file) {
    const std::wstring lower = Lower(file.substr(0, 8));
    return lower.rfind(L"http://", 0) == 0 || lower.rfind(L"https://", 0) == 0;
}

std::optional<std::string> Opener() {
    {
        std::lock_guard lock(g_opener_mutex);
        if (!g_opener_override.empty()) return g_opener_override;
    }
    return FindProgram(L"xdg-open");
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char* cwd = ::getcwd(nullptr, 0);
    std::string absolute = cwd ? std::string(cwd) + "/" + path : path;
    std::free(cwd);
    return absolute;
}

DWORD Execute(SHELLEXECUTEINFOW& info) {
    if (info.lpVerb && *info.lpVerb && Lower(info.lpVerb) != L"open") return ERROR_NO_ASSOCIATION;
    if (!info.lpFile || !*info.lpFile) return ERROR_FILE_NOT_FOUND;
    const std::wstring file = info.lpFile;

    SpawnRequest request;
    if (info.lpDirectory && *info.lpDirectory) request.directory = WideToUtf8(info.lpDirectory);
    if (IsWebAddress(file)) {
        const auto opener = Opener();
        if (!opener) return ERROR_NO_ASSOCIATION;
        request.program = *opener;
        request.arguments = {*opener, WideToUtf8(file)};
    } else if (const auto program = FindProgram(file)) {
        request.program = *program;
        // The parameters are split as a command line whose program part is the file itself.
        const auto arguments = SplitCommandLine(L"x " + std::wstring(info.lpParameters ? info.lpParameters : L""));
        request.arguments.push_back(*program);
        for (std::size_t n = 1; n < arguments.size(); ++n) request.arguments.push_back(WideToUtf8(arguments[n]));
    } else {
        const std::string path = AbsolutePath(WideToUtf8(file));
        struct stat status {};
        // A folder opens in the desktop's file manager, as a document in its program.
        if (::stat(path.c_str(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
            return ERROR_FILE_NOT_FOUND;
        const auto opener = Opener();
        if (!opener) return ERROR_NO_ASSOCIATION;
        request.program = *opener;
        request.arguments = {*opener, path};
    }
    HANDLE process = SpawnProcess(request);
    if (!process) return GetLastError();
    if (info.fMask & SEE_MASK_NOCLOSEPROCESS) {
        info.hProcess = process;
    } else {
        CloseHandle(process);
    }
    return ERROR_SUCCESS;
}

}  // namespace

void SetDesktopOpenerForTesting(const std::string& program) {
    std::lock_guard lock(g_opener_mutex);
    g_opener_override = program;
}

}  // namespace velmora::win32

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW information) {
    if (!information || information->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    information->hProcess = nullptr;
    const DWORD error = velmora::win32::Execute(*information);
    INT_PTR code = 42;
    if (error == ERROR_FILE_NOT_FOUND) {
        code = SE_ERR_FNF;
    } else if (error == ERROR_ACCESS_DENIED) {
        code = SE_ERR_ACCESSDENIED;
    } else if (error != ERROR_SUCCESS) {
        code = SE_ERR_NOASSOC;
    }
    information->hInstApp = reinterpret_cast<HINSTANCE>(code);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
    SHELLEXECUTEINFOW information;
    information.hwnd = owner;
    information.lpVerb = verb;
    information.lpFile = file;
    information.lpParameters = parameters;
    information.lpDirectory = directory;
    information.nShow = show;
    ShellExecuteExW(&information);
    return information.hInstApp;
}
