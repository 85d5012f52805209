#pragma once
// Where windows of other processes plug in. The cross-process layer implements the bridge:
// it learns of this process's top-level windows as they come and go, answers searches for
// windows of other processes, and carries messages to them. Windows of this process never need
// it: sending to them from any thread already runs the handler on the window's own thread.

#include <functional>
#include <memory>

#include "platform/win32/window_types.h"

namespace velmora::win32 {

// Window state calls that ShowWindow, IsIconic, SetForegroundWindow and SetWindowPos (z-order
// and show flags only) hand to the bridge for a remote window.
enum class RemoteWindowCall { kShowWindow, kIsIconic, kSetForegroundWindow, kSetWindowPos };

class RemoteWindowBridge {
public:
    virtual ~RemoteWindowBridge() = default;
    // Called on the window's thread, after WM_CREATE succeeded, for every window that is not a
    // child (top-level and message-only windows).
    virtual void OnTopLevelWindowCreated(HWND window) = 0;
    // Called on the window's thread before WM_DESTROY.
    virtual void OnTopLevelWindowDestroyed(HWND window) = 0;
    // FindWindowExW with no parent (or HWND_MESSAGE) after no window of this process matched;
    // null names match anything. Returns a handle from AllocateWindowHandle() or null.
    virtual HWND FindRemoteWindow(HWND parent, LPCWSTR class_name, LPCWSTR window_name) = 0;
    virtual bool IsRemoteWindow(HWND window) = 0;
    virtual DWORD RemoteProcessId(HWND window) = 0;
    // Carries a message to the remote window; false when it could not be delivered in time
    // (a time-out of 0 waits without limit).
    virtual bool SendRemote(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD timeout_ms,
                            LRESULT* result) = 0;
    virtual bool PostRemote(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    // Runs the call on the remote window's thread: kShowWindow (first: the show command),
    // kIsIconic, kSetForegroundWindow, kSetWindowPos (first: the insert-after value, one of the
    // HWND_* constants; second: the flags). False when it could not be delivered.
    virtual bool CallRemote(HWND window, RemoteWindowCall call, LONG_PTR first, LONG_PTR second, LRESULT* result) = 0;
};

// Installs the bridge for the whole process (null removes it).
void SetRemoteWindowBridge(std::shared_ptr<RemoteWindowBridge> bridge);
// A handle that no window of this process will ever use, for naming a remote window.
HWND AllocateWindowHandle();
// Runs a closure on the thread that owns the window (at once when that is the calling thread)
// and returns its result; while waiting, the caller keeps serving messages sent to it.
// False when the window is unknown or its thread has ended.
bool RunOnWindowThread(HWND window, const std::function<LRESULT()>& closure, LRESULT* result);
bool RunOnThread(DWORD thread_id, const std::function<LRESULT()>& closure, LRESULT* result);

}  // namespace velmora::win32
