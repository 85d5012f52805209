#pragma once
// Internal: a drag from another program over one of the program's top-level windows, as the
// display back end reports it. It finds the window that takes the drag at each point and tells
// that window's OLE drop target, so that the back end only translates the desktop's events.

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/ole_drop.h"

namespace velmora::win32::detail {

// What is dragged: files, or text.
struct DraggedContent {
    std::vector<std::wstring> files;
    std::optional<std::wstring> text;
};

// The data object of a drag; the caller owns the first reference.
IDataObject* MakeDragData(DraggedContent content);

// The window that takes a drag at a screen point of a top-level window: the window under the
// point or its nearest ancestor with a drop target (ole) or accepting files (WM_DROPFILES).
struct DropPlace {
    HWND hwnd = nullptr;
    bool ole = false;
};
DropPlace DropPlaceAt(HWND top_level, POINT screen);

// One drag's visits to OLE drop targets: entering, moving over and leaving them as the pointer
// goes, and dropping on the one under it.
class OleDrag {
public:
    explicit OleDrag(IDataObject* data);  // adds its own reference
    ~OleDrag();
    OleDrag(const OleDrag&) = delete;
    OleDrag& operator=(const OleDrag&) = delete;

    // The pointer is over `hwnd` (null: over no registered window); the effect its target takes.
    DWORD Over(HWND hwnd, POINT screen, DWORD keys, DWORD allowed);
    // The drag left the program's windows or was given up.
    void Leave();
    // Drops on the target the pointer is over; a target whose last answer was no effect is left
    // instead. The effect taken.
    DWORD Drop(POINT screen, DWORD keys, DWORD allowed);

private:
    IDataObject* data_;
    HWND over_ = nullptr;
    IDropTarget* target_ = nullptr;
    DWORD effect_ = DROPEFFECT_NONE;
};

}  // namespace velmora::win32::detail
