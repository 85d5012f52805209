#pragma once
// Internal: what the window code tells the display back end about top-level windows. Without a
// display every call here does nothing and windows stay in memory only.

#include <functional>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

class DisplayLink {
public:
    virtual ~DisplayLink() = default;
    // Brings the desktop window of a top-level window in line with the window's state (creating
    // it on first use). Called on the window's thread with no lock held.
    virtual void Sync(HWND top_level) = 0;
    virtual void Forget(HWND top_level) = 0;
    // Painted pixels of a top-level window's surface are ready to be shown.
    virtual void Present(HWND top_level, const RECT& area) = 0;
    // The pointer takes this shape over the program's windows (null: hidden).
    virtual void ShowCursor(HCURSOR cursor) = 0;
    // The input method's windows keep clear of this area (the caret), in the client coordinates
    // of the top-level window, while that window has the keyboard.
    virtual void PlaceInputMethod(HWND top_level, const RECT& caret) = 0;
    // The desktop moves the top-level window with the pointer while the left button is held;
    // `from` is where the pointer was pressed (screen coordinates).
    virtual void BeginMoveDrag(HWND top_level, POINT from) = 0;
    // The desktop resizes the top-level window by one edge or corner (WMSZ_*) with the pointer
    // while the left button is held.
    virtual void BeginResizeDrag(HWND top_level, WPARAM edge, POINT from) = 0;
    // The desktop never makes the top-level window smaller than this (0,0: no limit).
    virtual void SetMinTrackSize(HWND top_level, SIZE size) = 0;
};

// Where the calling thread's top-level windows are shown: the display itself on the thread that
// drives it, a link that hands every change to that thread on the others, or null when the
// process runs headless.
DisplayLink* DisplayOfThisThread();
// Joins the process to the desktop, when one is present, on the first thread that asks; returns
// DisplayOfThisThread() after.
DisplayLink* ConnectDisplay();

// Called before the screen is measured (its size, monitors, DPI) or a message box is shown: the
// process's main thread joins the desktop, when one is present, so that what it reads or shows
// before its first window is the desktop's and not the default. Other threads read what is known.
void JoinDisplayToMeasure();

// The top-level window of hwnd follows its new state on screen, when the thread has a display.
void SyncDisplay(HWND hwnd);

// Runs a closure on the calling thread's next pass through its message loop. The display back
// end uses it so that window procedures never run inside the desktop's event dispatch.
void RunOnNextPass(std::function<LRESULT()> closure);

}  // namespace velmora::win32::detail

namespace velmora::win32::detail {
// Releases the pixels a top-level window painted into.
void DropWindowSurface(HWND top_level);
}  // namespace velmora::win32::detail
