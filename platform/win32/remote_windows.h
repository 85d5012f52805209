#pragma once
// Top-level windows seen from other processes of the same user. Each top-level window of a
// process that enabled this is published as a Unix socket in the runtime folder; FindWindowW in
// another process asks the sockets for class and title, and SendMessageW of WM_COPYDATA carries
// the bytes over the socket to the window procedure on the window's own thread, with the reply
// coming back. Only peers with the same user id are served (SO_PEERCRED). A socket left by a
// dead process refuses connections and is removed by whoever finds it.
//
// Across processes only messages without pointers besides WM_COPYDATA's pass: WM_COPYDATA,
// WM_SYSCOMMAND, WM_CLOSE and WM_NULL; ShowWindow, IsIconic, SetForegroundWindow and SetWindowPos
// (z-order and show flags) run on the remote window's thread.

#include "platform/win32/base_types.h"

namespace velmora::win32 {

// Publishes this process's top-level windows, those there and those to come, and lets window
// searches and sends reach other processes' windows. Safe to call more than once.
bool EnableCrossProcessWindows();

// While a window procedure handles a message that came from another process: that process's
// id. 0 for messages from this process.
DWORD RemoteSenderProcessId();

}  // namespace velmora::win32
