/*
 * Puts the local time before a text and hands both to the debugger in one call.
 */
#include "net/curl_http_trace.h"

#include "foundation/time_stamp.h"
#include "platform/win32/debug_output.h"

void DebugOutputText(const std::wstring& text) {
    const std::wstring line = FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d") + L" " + text;
    OutputDebugStringW(line.c_str());
}

void DebugOutputLineEnd() { OutputDebugStringW(L"\r\n"); }
