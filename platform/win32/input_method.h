#pragma once
// Input-method contexts: where a window wants the input method's composition and candidate
// windows, and the text the input method is composing for it. A context belongs to the window it
// was asked for, and positions are in that window's client coordinates; the desktop's input
// method is placed at the area last set. Each change of the composition reaches the window as
// WM_IME_COMPOSITION with GCS_COMPSTR | GCS_CURSORPOS; the committed text arrives as characters.

#include "platform/win32/window_types.h"

VELMORA_DECLARE_HANDLE(HIMC);

constexpr DWORD CFS_DEFAULT = 0x0000;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;
constexpr DWORD CFS_FORCE_POSITION = 0x0020;
constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
constexpr DWORD CFS_EXCLUDE = 0x0080;

constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_CURSORPOS = 0x0080;
constexpr DWORD GCS_RESULTSTR = 0x0800;

struct COMPOSITIONFORM {
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

struct CANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

// Null for a handle that names no window.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
// Only candidate list 0 is kept.
BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
// GCS_COMPSTR: copies the text being composed into `buffer` (`size` bytes; 0 asks for the size)
// and returns its size in bytes; GCS_CURSORPOS: returns the caret's index in that text. Negative
// (IMM_ERROR_GENERAL) for a context that names no window or another index.
constexpr LONG IMM_ERROR_GENERAL = -2;
LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size);
