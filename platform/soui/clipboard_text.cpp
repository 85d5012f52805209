/*
 * Moves Unicode text between a std::wstring and the system clipboard, opening the clipboard for
 * one transfer and closing it before returning.
 */
#include "platform/soui/clipboard_text.h"

#include <cstring>

#include "platform/win32/clipboard.h"

namespace SOUI {

bool PutClipboardText(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (void* data = block ? GlobalLock(block) : nullptr) {
        std::memcpy(data, text.c_str(), bytes);
        GlobalUnlock(block);
        put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    // A successful SetClipboardData hands the block to the system, so it is freed here only when
    // that step failed or was not reached.
    if (!put && block) GlobalFree(block);
    CloseClipboard();
    return put;
}

std::optional<std::wstring> GetClipboardText(HWND owner) {
    if (!OpenClipboard(owner)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            // The block's size bounds the search, so text without a terminator ends at the block's
            // end.
            text = std::wstring(data, wcsnlen(data, GlobalSize(block) / sizeof(wchar_t)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace SOUI
