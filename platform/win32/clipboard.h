#pragma once
// The clipboard of this process: one opener at a time, data in global memory blocks that the
// clipboard owns once set. CF_UNICODETEXT data are wchar_t text with its NUL; it is served for
// CF_TEXT and CF_OEMTEXT data too (their bytes read as UTF-8).
// On the thread that drives the display, the store is shared with other programs: closing it
// after a change offers its text and file list on the desktop's clipboard, and opening it takes
// in what another program put there since.
// File lists (CF_HDROP) use the file-drop layout: a 20-byte header (offset of the list, drop
// point, non-client flag, wide flag) and the paths as UTF-16LE, each NUL-terminated, plus a NUL.

#include "platform/win32/global_memory.h"

using HDROP = struct HDROP__*;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_HDROP = 15;

struct DROPFILES {
    DWORD pFiles = sizeof(DROPFILES);
    POINT pt;
    BOOL fNC = FALSE;
    BOOL fWide = TRUE;
};
static_assert(sizeof(DROPFILES) == 20, "the file-drop header");

// Fails with ERROR_ACCESS_DENIED while another thread has the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block (and frees the one it held for that format).
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The block stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// Ids from 0xC000 up, the same for the same name.
UINT RegisterClipboardFormatW(LPCWSTR name);
// index 0xFFFFFFFF: the number of files. Otherwise the path's length without NUL (copied when a
// buffer is given, cut to its size).
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// Files dropped from other programs reach a window that accepts them as WM_DROPFILES, whose
// HDROP the receiver frees with DragFinish.
void DragAcceptFiles(HWND hwnd, BOOL accept);
void DragFinish(HDROP drop);
