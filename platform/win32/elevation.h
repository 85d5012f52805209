#pragma once
// Process tokens, as far as programs ask whether a process runs elevated: on Linux a process is
// elevated when its effective user is root. Tests may pretend this process is elevated or not.

#include <optional>

#include "platform/win32/kernel_types.h"

constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;

enum TOKEN_INFORMATION_CLASS {
    TokenElevationType = 18,
    TokenElevation = 20,
};

enum TOKEN_ELEVATION_TYPE {
    TokenElevationTypeDefault = 1,
    TokenElevationTypeFull = 2,
    TokenElevationTypeLimited = 3,
};

struct TOKEN_ELEVATION {
    DWORD TokenIsElevated = 0;
};

// The process is GetCurrentProcess() or a handle from CreateProcessW or OpenProcess.
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// TokenElevation (TOKEN_ELEVATION) and TokenElevationType (always the default type: Linux has
// no split tokens).
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID information, DWORD size, LPDWORD returned);

namespace velmora::win32 {

// Overrides this process's own elevation; nullopt goes back to the effective uid.
void SetElevationForTesting(std::optional<bool> elevated);

}  // namespace velmora::win32
