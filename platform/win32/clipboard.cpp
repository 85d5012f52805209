#include "platform/win32/clipboard.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"

using namespace velmora::win32;

namespace {

struct Clipboard {
    std::mutex mutex;
    DWORD opener = 0;  // thread id, 0 when closed
    std::map<UINT, HGLOBAL> data;
    std::map<std::wstring, UINT> formats;
    HGLOBAL synthesized = nullptr;  // CF_UNICODETEXT made from narrow text
};

Clipboard& Board() {
    static auto* board = new Clipboard;
    return *board;
}

bool OpenedByCaller(Clipboard& board) {
    if (board.opener == GetCurrentThreadId()) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

void Drop(Clipboard& board, UINT format) {
    auto it = board.data.find(format);
    if (it == board.data.end()) return;
    GlobalFree(it->second);
    board.data.erase(it);
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

}  // namespace

BOOL OpenClipboard(HWND) {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (board.opener && board.opener != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    board.opener = GetCurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard() {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return FALSE;
    board.opener = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return FALSE;
    for (auto& [format, memory] : board.data) GlobalFree(memory);
    board.data.clear();
    if (board.synthesized) GlobalFree(board.synthesized);
    board.synthesized = nullptr;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return nullptr;
    if (!memory || !GlobalSize(memory)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Drop(board, format);
    board.data[format] = memory;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return nullptr;
    if (auto it = board.data.find(format); it != board.data.end()) return it->second;
    if (format == CF_UNICODETEXT) {
        for (UINT narrow : {CF_TEXT, CF_OEMTEXT}) {
            auto it = board.data.find(narrow);
            if (it == board.data.end()) continue;
            const auto* bytes = static_cast<const char*>(it->second);
            const std::wstring text = Utf8ToWide(std::string(bytes, strnlen(bytes, GlobalSize(it->second))));
            if (board.synthesized) GlobalFree(board.synthesized);
            board.synthesized = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
            if (board.synthesized)
                std::wmemcpy(static_cast<wchar_t*>(board.synthesized), text.c_str(), text.size() + 1);
            return board.synthesized;
        }
    }
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (board.data.count(format)) return TRUE;
    if (format == CF_UNICODETEXT) return board.data.count(CF_TEXT) || board.data.count(CF_OEMTEXT) ? TRUE : FALSE;
    return IsText(format) && board.data.count(CF_UNICODETEXT) ? TRUE : FALSE;
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring key(name);
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    auto [it, added] = board.formats.emplace(key, static_cast<UINT>(0xC000 + board.formats.size()));
    return it->second;
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    const SIZE_T total = GlobalSize(drop);
    if (total < sizeof(DROPFILES)) return 0;
    const auto* header = reinterpret_cast<const DROPFILES*>(drop);
    if (!header->fWide || header->pFiles < sizeof(DROPFILES) || header->pFiles > total) return 0;
    const std::wstring list =
        Utf16LeToWide(reinterpret_cast<const char*>(drop) + header->pFiles, total - header->pFiles);
    std::vector<std::wstring> paths;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(L'\0', start), list.size());
        if (end == start) break;
        paths.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    if (index == 0xFFFFFFFF) return static_cast<UINT>(paths.size());
    if (index >= paths.size()) return 0;
    const std::wstring& path = paths[index];
    if (!buffer) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::wmemcpy(buffer, path.c_str(), copied);
    buffer[copied] = 0;
    return static_cast<UINT>(copied);
}
