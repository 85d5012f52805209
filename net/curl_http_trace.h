#pragma once
// The transfer trace: stamped lines sent to the debugger output.

#include "foundation/format.h"

#include <string>

// Sends the local time ("20240105 13-07-09.042"), a blank and the text as one output.
void DebugOutputText(const std::wstring& text);
// Sends "\r\n" as an output of its own.
void DebugOutputLineEnd();

template <class... Args>
void DebugOutput(const wchar_t* format, const Args&... args) {
    DebugOutputText(FormatWString(format, args...));
}

// DebugOutput followed by a separate line end.
template <class... Args>
void DebugOutputLine(const wchar_t* format, const Args&... args) {
    DebugOutput(format, args...);
    DebugOutputLineEnd();
}
