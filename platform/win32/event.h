#pragma once
// Unnamed events, as used to wait for an overlapped pipe connection.

#include <functional>

#include "platform/win32/kernel_types.h"

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

namespace velmora::win32 {

// Binds an overlapped operation to the event: the event is reset, and a wait on it runs the
// completion (given the wait's time-out), which sets the event when it returns true.
// An empty completion detaches whatever was bound.
bool BindPendingOperation(HANDLE event, std::function<bool(DWORD)> completion);

}  // namespace velmora::win32
