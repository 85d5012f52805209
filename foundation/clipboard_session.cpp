/*
 * Puts text or file lists on the clipboard and reads them back. Each operation opens the
 * clipboard, does its steps and closes it; Open's result is not checked, because the next
 * clipboard call then fails and supplies the error to return. A file list takes two entries: the
 * paths, and a separate drop effect that tells cut from copied. Error codes are read before any
 * freeing or closing, which could overwrite them.
 */
#include "foundation/clipboard_session.h"

#include <cstring>
#include <cwchar>

#include "platform/win32/clipboard.h"
#include "platform/win32/wide_text.h"

namespace {

// Registering the same name again gives the same number, so writer and reader agree without
// storing it.
UINT DropEffectFormat() { return RegisterClipboardFormatW(L"Preferred DropEffect"); }

}  // namespace

DWORD CClipboardSession::Open() {
    // An already open session is not opened twice, which keeps one CloseClipboard for each
    // successful OpenClipboard.
    if (!opened_ && OpenClipboard(nullptr)) opened_ = 1;
    return opened_;
}

void CClipboardSession::Close() {
    if (opened_) CloseClipboard();
    opened_ = 0;
}

DWORD CClipboardSession::Empty() {
    Open();
    const DWORD result = EmptyClipboard() ? 0 : GetLastError();
    Close();
    return result;
}

DWORD CClipboardSession::SetText(const std::wstring& text) {
    // Returns before the clipboard is touched, so its present content survives.
    if (text.empty()) return kClipboardEmptyInput;
    Open();
    if (!EmptyClipboard()) {
        const DWORD error = GetLastError();
        Close();
        return error;
    }
    // The clipboard requires movable memory; the extra character is the terminating null.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory) {
        std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str(), text.size() + 1);
        GlobalUnlock(memory);
    }
    // On success the system owns the block and it must not be freed here. Only after a failure
    // does it still belong to this method.
    if (memory && SetClipboardData(CF_UNICODETEXT, memory)) {
        Close();
        return 0;
    }
    const DWORD error = GetLastError();
    if (memory) GlobalFree(memory);
    Close();
    return error;
}

DWORD CClipboardSession::SetFiles(const std::vector<std::wstring>& paths, bool cut) {
    if (paths.empty()) return kClipboardEmptyInput;
    Open();
    DWORD error = 0;
    if (!EmptyClipboard()) {
        error = GetLastError();
        Close();
        return error;
    }
    std::string list;
    for (const auto& path : paths) list += velmora::win32::WideToUtf16Le(path + L'\0');
    // Each path already ends in a null; one more UTF-16 null, two bytes, ends the list. Paths "a"
    // and "b" become a, null, b, null, null: 10 bytes after the header.
    list += std::string(2, '\0');
    constexpr UINT kFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
    HGLOBAL files = GlobalAlloc(kFlags, sizeof(DROPFILES) + list.size());
    if (files) {
        auto* block = static_cast<char*>(GlobalLock(files));
        const DROPFILES header;
        std::memcpy(block, &header, sizeof header);
        std::memcpy(block + sizeof header, list.data(), list.size());
        GlobalUnlock(files);
    }
    if (!files || !SetClipboardData(CF_HDROP, files)) {
        error = GetLastError();
        if (files) GlobalFree(files);
        Close();
        return error;
    }
    HGLOBAL effect = GlobalAlloc(kFlags, sizeof(DWORD));
    if (effect) {
        // The shell's drop effects: 1 is copy, 2 is move.
        const DWORD value = cut ? 2 : 1;
        std::memcpy(GlobalLock(effect), &value, sizeof value);
        GlobalUnlock(effect);
    }
    // The paths are already on the clipboard, so a failure here returns an error but leaves them
    // there, without the cut or copied mark.
    if (!effect || !SetClipboardData(DropEffectFormat(), effect)) {
        error = GetLastError();
        if (effect) GlobalFree(effect);
    }
    Close();
    return error;
}

// Files win over text when both are present. Results are appended to list, which is not cleared,
// and kind stays kClipboardNothing on failure.
DWORD CClipboardSession::Get(int& kind, std::vector<std::wstring>& list) {
    kind = kClipboardNothing;
    Open();
    if (IsClipboardFormatAvailable(CF_HDROP)) {
        bool cut = false;
        // A missing or too short effect counts as copied. The handle belongs to the clipboard, so
        // it is unlocked but not freed.
        if (HANDLE effect = GetClipboardData(DropEffectFormat()); effect && GlobalSize(effect) >= sizeof(DWORD)) {
            DWORD value = 0;
            std::memcpy(&value, GlobalLock(effect), sizeof value);
            GlobalUnlock(effect);
            cut = value == 2;
        }
        HANDLE files = GetClipboardData(CF_HDROP);
        if (!files) {
            const DWORD error = GetLastError();
            Close();
            return error;
        }
        auto* drop = static_cast<HDROP>(files);
        // The index 0xFFFFFFFF asks for the number of files instead of a path.
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT index = 0; index < count; ++index) {
            wchar_t path[260];
            if (DragQueryFileW(drop, index, path, 260)) list.emplace_back(path);
        }
        kind = cut ? kClipboardCutFiles : kClipboardCopiedFiles;
    } else if (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT) ||
               IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        // Windows converts between the three text formats, so asking for Unicode serves whichever
        // one was found.
        HANDLE text = GetClipboardData(CF_UNICODETEXT);
        if (!text) {
            const DWORD error = GetLastError();
            Close();
            return error;
        }
        list.emplace_back(static_cast<const wchar_t*>(GlobalLock(text)));
        GlobalUnlock(text);
        kind = kClipboardText;
    }
    Close();
    return kind == kClipboardNothing ? 1 : 0;
}
