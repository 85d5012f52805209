/*
 * Decides whether this process is the first instance by creating a named mutex and looking at
 * whether the name existed before. A later instance can wait for the first one's window and raise
 * it.
 */
#include "foundation/single_exe.h"

#include "foundation/desktop_utilities.h"
#include "platform/win32/kernel_types.h"
#include "platform/win32/named_mutex.h"
#include "platform/win32/remote_windows.h"
#include "platform/win32/window_constants.h"

CSingleExe::CSingleExe(const std::wstring& mutexName, const std::wstring& windowClass, const std::wstring& windowTitle)
    : mutexName_(mutexName), windowClass_(windowClass), windowTitle_(windowTitle) {
    ResetDefaults();
}

void CSingleExe::ResetDefaults() {
    mutex_ = nullptr;
    activateExisting_ = true;
    findTimeout_ = 120000;
}

bool CSingleExe::CloseMutex() {
    if (mutex_ && mutex_ != INVALID_HANDLE_VALUE) CloseHandle(mutex_);
    mutex_ = nullptr;
    return true;
}

bool CSingleExe::IsFirstInstance() {
    // A handle left from an earlier call would make this process see itself as another instance.
    Cleanup();
    // The first instance's main window must be findable by the next one.
    velmora::win32::EnableCrossProcessWindows();
    mutex_ = CreateMutexW(nullptr, FALSE, mutexName_.c_str());
    if (!mutex_) return false;
    // The last error has to be read before any other system call can change it.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
    if (activateExisting_) {
        if (HWND window = FindWindowWait(windowClass_, windowTitle_, findTimeout_)) ActivateWindow(window, HWND_TOP);
    }
    return false;
}
