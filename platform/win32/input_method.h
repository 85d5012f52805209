#pragma once
// Input-method contexts: where a window wants the input method's composition and candidate
// windows. A context belongs to the window it was asked for, and positions are in that window's
// client coordinates; the desktop's input method is placed at the area last set.

#include "platform/win32/window_types.h"

VELMORA_DECLARE_HANDLE(HIMC);

constexpr DWORD CFS_DEFAULT = 0x0000;
constexpr DWORD CFS_RECT = 0x0001;
constexpr DWORD CFS_POINT = 0x0002;
constexpr DWORD CFS_FORCE_POSITION = 0x0020;
constexpr DWORD CFS_CANDIDATEPOS = 0x0040;
constexpr DWORD CFS_EXCLUDE = 0x0080;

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
