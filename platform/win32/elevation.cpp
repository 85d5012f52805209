#include "platform/win32/elevation.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

#include "platform/win32/kernel_object.h"
#include "platform/win32/process.h"

using namespace velmora::win32;

namespace {

// -1 none, 0 not elevated, 1 elevated.
std::atomic<int> g_override{-1};

class TokenObject : public KernelObject {
public:
    explicit TokenObject(DWORD pid) : pid_(pid) {}
    bool Elevated() const {
        if (pid_ == static_cast<DWORD>(::getpid())) {
            const int forced = g_override.load();
            return forced >= 0 ? forced == 1 : ::geteuid() == 0;
        }
        // "Uid:" real, effective, saved, file-system.
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Uid:", 0) == 0) {
                unsigned real = 0, effective = 1;
                std::sscanf(line.c_str() + 4, "%u %u", &real, &effective);
                return effective == 0;
            }
        }
        return false;
    }

private:
    DWORD pid_;
};

}  // namespace

namespace velmora::win32 {

void SetElevationForTesting(std::optional<bool> elevated) { g_override = elevated ? (*elevated ? 1 : 0) : -1; }

}  // namespace velmora::win32

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
    if (!token) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD pid = GetProcessId(process);
    if (pid == 0) return FALSE;
    *token = AddHandle(std::make_shared<TokenObject>(pid));
    return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID information, DWORD size, LPDWORD returned) {
    auto object = FindHandleOf<TokenObject>(token);
    if (!object) return FALSE;
    if (kind != TokenElevation && kind != TokenElevationType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (returned) *returned = sizeof(DWORD);
    if (!information || size < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DWORD value = kind == TokenElevation ? (object->Elevated() ? 1 : 0) : TokenElevationTypeDefault;
    *static_cast<DWORD*>(information) = value;
    return TRUE;
}
