#pragma once
// How each shown popup was closed, counted per reason in the viewer's "config.ini".

#include <cstdint>
#include <string>

enum class CloseReason : int32_t {
    kClosed = 0,      // the close button or a close request
    kAutoClosed = 1,  // left alone until the display time ran out
    kOpenedFile = 2,
    kSettings = 3,
    kNone = 4,  // still open
};

// The counter's key for a reason; empty for kNone.
const wchar_t* CloseCounterKey(CloseReason reason);
// The viewer's "config.ini" in its data folder, which is named after the viewer program; empty
// when there is no common application-data folder, or the path names no program (no folder,
// or nothing after its last '/').
std::wstring CloseCounterFile(const std::wstring& viewerPath);
// The counter after `text`: one more, restarting at 1 for text that is no number, a negative
// number or the largest one.
std::wstring NextCloseCount(const std::wstring& text);
// Adds one to the reason's key in section "TIPSERVER". A missing file is created first (also for
// kNone, which counts nothing); an empty path counts nothing; failures are not reported: the counts are only kept.
void CountClose(const std::wstring& counterFile, CloseReason reason);
