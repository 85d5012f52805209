#include "platform/win32/clipboard.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <algorithm>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/thread_id.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

using namespace velmora::win32;

namespace {

struct Clipboard {
    std::mutex mutex;
    DWORD opener = 0;  // thread id, 0 when closed
    std::map<UINT, HGLOBAL> data;
    std::map<std::wstring, UINT> formats;
    HGLOBAL synthesized = nullptr;  // CF_UNICODETEXT made from narrow text
    bool changed = false;           // set or emptied since it was opened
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

void EmptyLocked(Clipboard& board) {
    for (auto& [format, memory] : board.data) GlobalFree(memory);
    board.data.clear();
    if (board.synthesized) GlobalFree(board.synthesized);
    board.synthesized = nullptr;
}

HGLOBAL WideBlock(const std::wstring& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (block) std::wmemcpy(static_cast<wchar_t*>(block), text.c_str(), text.size() + 1);
    return block;
}

std::optional<std::wstring> TextLocked(const Clipboard& board) {
    if (auto it = board.data.find(CF_UNICODETEXT); it != board.data.end()) {
        const auto* text = static_cast<const wchar_t*>(it->second);
        return std::wstring(text, wcsnlen(text, GlobalSize(it->second) / sizeof(wchar_t)));
    }
    for (UINT narrow : {CF_TEXT, CF_OEMTEXT}) {
        auto it = board.data.find(narrow);
        if (it == board.data.end()) continue;
        const auto* bytes = static_cast<const char*>(it->second);
        return Utf8ToWide(std::string(bytes, strnlen(bytes, GlobalSize(it->second))));
    }
    return std::nullopt;
}

// Another program's clipboard replaces what this process held before.
void TakeForeign(Clipboard& board, const velmora::win32::detail::DesktopClipboardContent& content) {
    EmptyLocked(board);
    if (content.text) {
        if (HGLOBAL block = WideBlock(*content.text)) board.data[CF_UNICODETEXT] = block;
    }
    if (!content.files.empty()) {
        if (HGLOBAL block = velmora::win32::detail::MakeFileDrop(content.files, POINT{}, false))
            board.data[CF_HDROP] = block;
    }
}

// The desktop's clipboard, read before the process looks at its own.
void ReadDesktop(Clipboard& board) {
    auto* desktop = velmora::win32::detail::DesktopClipboardOfThisThread();
    if (!desktop) return;
    auto foreign = desktop->Foreign();
    if (!foreign) return;
    std::lock_guard lock(board.mutex);
    TakeForeign(board, *foreign);
}

}  // namespace

BOOL OpenClipboard(HWND) {
    auto& board = Board();
    std::unique_lock lock(board.mutex);
    if (board.opener && board.opener != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    board.opener = GetCurrentThreadId();
    board.changed = false;
    lock.unlock();
    ReadDesktop(board);
    return TRUE;
}

BOOL CloseClipboard() {
    auto& board = Board();
    velmora::win32::detail::DesktopClipboardContent offer;
    bool changed;
    {
        std::lock_guard lock(board.mutex);
        if (!OpenedByCaller(board)) return FALSE;
        board.opener = 0;
        changed = board.changed;
        offer.text = TextLocked(board);
        if (auto it = board.data.find(CF_HDROP); it != board.data.end())
            offer.files = velmora::win32::detail::FilesOfDrop(it->second);
    }
    if (changed) {
        if (auto* desktop = velmora::win32::detail::DesktopClipboardOfThisThread()) desktop->Offer(offer);
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return FALSE;
    EmptyLocked(board);
    board.changed = true;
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
    board.changed = true;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    auto& board = Board();
    std::lock_guard lock(board.mutex);
    if (!OpenedByCaller(board)) return nullptr;
    if (auto it = board.data.find(format); it != board.data.end()) return it->second;
    if (format == CF_UNICODETEXT) {
        if (auto text = TextLocked(board)) {
            if (board.synthesized) GlobalFree(board.synthesized);
            board.synthesized = WideBlock(*text);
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

namespace velmora::win32::detail {

HGLOBAL MakeFileDrop(const std::vector<std::wstring>& paths, POINT point, bool non_client) {
    std::wstring list;
    for (const auto& path : paths) list += path + L'\0';
    list += L'\0';
    const std::string bytes = WideToUtf16Le(list);
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes.size());
    if (!drop) return nullptr;
    DROPFILES header;
    header.pt = point;
    header.fNC = non_client ? TRUE : FALSE;
    std::memcpy(drop, &header, sizeof header);
    std::memcpy(static_cast<char*>(drop) + sizeof header, bytes.data(), bytes.size());
    return drop;
}

std::vector<std::wstring> FilesOfDrop(HGLOBAL drop) {
    const SIZE_T total = GlobalSize(drop);
    if (total < sizeof(DROPFILES)) return {};
    const auto* header = static_cast<const DROPFILES*>(drop);
    if (!header->fWide || header->pFiles < sizeof(DROPFILES) || header->pFiles > total) return {};
    const std::wstring list = Utf16LeToWide(static_cast<const char*>(drop) + header->pFiles, total - header->pFiles);
    std::vector<std::wstring> paths;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(L'\0', start), list.size());
        if (end == start) break;
        paths.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

}  // namespace velmora::win32::detail

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
    const std::vector<std::wstring> paths = velmora::win32::detail::FilesOfDrop(drop);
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

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, accept ? ex_style | WS_EX_ACCEPTFILES : ex_style & ~WS_EX_ACCEPTFILES);
}

void DragFinish(HDROP drop) { GlobalFree(drop); }
