#pragma once
// Addresses that come from outside (the server's configuration) and are opened in the user's
// browser.

#include <string>

#include "platform/win32/window_types.h"

// True for an http or https address without blanks or control characters.
bool IsWebAddress(const std::wstring& address);
// Opens a web address in the browser, as one argument and never through a shell; anything
// else (a local program, another scheme) is refused. True when the browser was started.
bool OpenWebAddress(HWND owner, const std::wstring& address);
