#pragma once
// Records sent with WM_COPYDATA between windows of the viewer, and the argument hand-over of a
// second instance to the running one.
//
// A CopyDataRecord carries a pointer into the sender's memory, so it is only ever accepted from
// a window of this same process (ReceivedCopyDataRecord); size alone does not identify it. The
// argument hand-over carries its text by value and is accepted from other instances, which the
// window layer only lets through from the same user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/base_types.h"
#include "platform/win32/window_types.h"

struct CopyDataRecord {
    std::int32_t code = -1;
    char16_t reserved[260] = {};  // room for a text; no receiver reads it
    std::uint32_t gap = 0;
    const wchar_t* text = nullptr;  // valid in the sender's process while the send lasts
};
static_assert(sizeof(CopyDataRecord) == 536, "the record's size tells it apart");

constexpr int kCopyDataRunDialogScript = 20000;
constexpr int kCopyDataBottomBarScript = 20002;
constexpr ULONG_PTR kArgumentHandOverTag = 0x720;
// A hand-over holds a verb and a path or token: a larger record is refused unread.
constexpr DWORD kMaxArgumentHandOverBytes = 64 * 1024;

// False without a window, or when the receiver answers 0. Blocks until the receiver is done.
bool SendCopyData(const void* data, DWORD size, HWND window, WPARAM wparam);
bool SendCopyDataRecord(const CopyDataRecord& record, HWND window, WPARAM wparam);

// The record when the message is one (tag 0, 536 bytes) and came from this process; else null.
const CopyDataRecord* ReceivedCopyDataRecord(const COPYDATASTRUCT* data);

// The arguments as UTF-16LE, each followed by a NUL, and one more NUL after the last.
std::string ArgumentHandOverBytes(const std::vector<std::wstring>& arguments);
bool SendArgumentHandOver(HWND window, const std::vector<std::wstring>& arguments);
// The arguments up to the first empty one, read no further than the record's size; nullopt when
// the message is not a hand-over or is larger than any hand-over (kMaxArgumentHandOverBytes).
std::optional<std::vector<std::wstring>> ReceivedArgumentHandOver(const COPYDATASTRUCT* data);
