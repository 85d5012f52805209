#pragma once
// OLE drag and drop onto the program's windows: a window registers a drop target, which is told
// when a drag enters, moves over, leaves or drops onto it and reads the dragged data through a
// data object (files as CF_HDROP, text as CF_UNICODETEXT and CF_TEXT). Drags come from other
// programs on the desktop; a window with a registered target takes them before the WM_DROPFILES
// route of DragAcceptFiles.

#include "platform/win32/clipboard.h"
#include "platform/win32/com.h"
#include "platform/win32/window_types.h"

using CLIPFORMAT = WORD;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);

struct DVTARGETDEVICE;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

// A medium the receiver releases with ReleaseStgMedium.
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

struct POINTL {
    LONG x;
    LONG y;
};

class IDataObject : public IUnknown {
public:
    static constexpr IID kIid{0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    // A copy of the data in a new global block, which the medium owns.
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    // S_OK when GetData would give the format, else DV_E_FORMATETC or DV_E_TYMED.
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
};

class IDropTarget : public IUnknown {
public:
    static constexpr IID kIid{0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    // `point` is in screen coordinates; `keys` holds MK_* bits; `effect` comes in as the effects
    // the source allows and goes out as the one the target would take.
    virtual HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) = 0;
};

// Enters the thread into the apartment, as CoInitializeEx does for one apartment thread.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
// The window holds a reference to the target until RevokeDragDrop or its destruction.
// E_OUTOFMEMORY outside the apartment, as the system answers.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
void ReleaseStgMedium(STGMEDIUM* medium);

namespace velmora::win32::detail {

// The target registered for the window, with a reference added; null when none.
IDropTarget* DropTargetOf(HWND hwnd);
// A destroyed window lets go of its target.
void ForgetDropTarget(HWND hwnd);

}  // namespace velmora::win32::detail
