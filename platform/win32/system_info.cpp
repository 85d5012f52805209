#include "platform/win32/system_info.h"

#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/win32/kernel_object.h"
#include "platform/win32/user_folders.h"
#include "platform/win32/wide_text.h"

using namespace velmora::win32;

namespace {

// Copies with NUL when it fits; returns whether it did.
bool CopyText(const std::wstring& text, LPWSTR buffer, DWORD size) {
    if (!buffer || text.size() + 1 > size) return false;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

WORD Architecture() {
    utsname name{};
    if (::uname(&name) != 0) return PROCESSOR_ARCHITECTURE_UNKNOWN;
    const std::string machine = name.machine;
    if (machine == "x86_64") return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == "aarch64" || machine == "arm64") return PROCESSOR_ARCHITECTURE_ARM64;
    if (machine.rfind("arm", 0) == 0) return PROCESSOR_ARCHITECTURE_ARM;
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return PROCESSOR_ARCHITECTURE_INTEL;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

}  // namespace

NTSTATUS RtlGetVersion(PRTL_OSVERSIONINFOW information) {
    if (!information) return STATUS_INVALID_PARAMETER;
    utsname name{};
    unsigned major = 0, minor = 0, build = 0;
    if (::uname(&name) == 0) std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    information->dwMajorVersion = major;
    information->dwMinorVersion = minor;
    information->dwBuildNumber = build;
    information->dwPlatformId = VER_PLATFORM_WIN32_NT;
    information->szCSDVersion[0] = 0;
    information->wServicePackMajor = 0;
    information->wServicePackMinor = 0;
    information->wSuiteMask = 0;
    information->wProductType = VER_NT_WORKSTATION;
    return STATUS_SUCCESS;
}

void GetNativeSystemInfo(LPSYSTEM_INFO information) {
    if (!information) return;
    *information = SYSTEM_INFO{};
    information->wProcessorArchitecture = Architecture();
    information->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
    information->dwAllocationGranularity = information->dwPageSize;
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    information->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
    information->dwActiveProcessorMask = information->dwNumberOfProcessors >= 64
                                             ? ~DWORD_PTR{0}
                                             : (DWORD_PTR{1} << information->dwNumberOfProcessors) - 1;
    information->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(information->dwPageSize));
    information->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(~UINT_PTR{0} >> 17);
}

void GetSystemInfo(LPSYSTEM_INFO information) { GetNativeSystemInfo(information); }

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        SetLastError(ErrnoToWin32(errno));
        return FALSE;
    }
    const std::wstring name = Utf8ToWide(host);
    if (!CopyText(name, buffer, *size)) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const passwd* entry = ::getpwuid(::geteuid());
    const char* user = entry && entry->pw_name ? entry->pw_name : std::getenv("USER");
    const std::wstring name = Utf8ToWide(user ? user : std::to_string(::geteuid()));
    if (!CopyText(name, buffer, *size)) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *size = static_cast<DWORD>(name.size() + 1);
    return TRUE;
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    const std::wstring path = Utf8ToWide(TempFolder() + (TempFolder() == "/" ? "" : "/"));
    if (!CopyText(path, buffer, size)) return static_cast<DWORD>(path.size() + 1);
    return static_cast<DWORD>(path.size());
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    const char* value = name ? std::getenv(WideToUtf8(name).c_str()) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const std::wstring text = Utf8ToWide(value);
    if (!CopyText(text, buffer, size)) return static_cast<DWORD>(text.size() + 1);
    return static_cast<DWORD>(text.size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (!name || !*name || std::wcschr(name, L'=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string key = WideToUtf8(name);
    const int result = value ? ::setenv(key.c_str(), WideToUtf8(value).c_str(), 1) : ::unsetenv(key.c_str());
    if (result != 0) {
        SetLastError(ErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR folder, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total,
                         PULARGE_INTEGER total_free) {
    const std::string path = folder && *folder ? WideToUtf8(folder) : std::string(".");
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        SetLastError(ErrnoToWin32(errno));
        return FALSE;
    }
    const ULONGLONG unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (free_to_caller) free_to_caller->QuadPart = unit * info.f_bavail;
    if (total) total->QuadPart = unit * info.f_blocks;
    if (total_free) total_free->QuadPart = unit * info.f_bfree;
    return TRUE;
}
