#pragma once
// The drop target of a host window: the host registers it for its native window, and it passes
// each drag on to the drop target that an element of the tree registered, for the element under
// the pointer or its nearest ancestor with one. Each registration holds a reference.

#include <map>

#include "platform/soui/soui_types.h"
#include "platform/win32/ole_drop.h"

namespace SOUI {

class SHostWnd;
class SWindow;

class SDropTargetDispatcher final : public IDropTarget {
public:
    explicit SDropTargetDispatcher(SHostWnd& host) : host_(host) {}
    ~SDropTargetDispatcher() override;
    SDropTargetDispatcher(const SDropTargetDispatcher&) = delete;
    SDropTargetDispatcher& operator=(const SDropTargetDispatcher&) = delete;

    // A target replaces the element's earlier one.
    bool RegisterDragDrop(SWindow* element, IDropTarget* target);
    bool RevokeDragDrop(SWindow* element);
    // The element's registration goes with it; a drag over it ends there.
    void OnElementGone(SWindow* element);

    // The host owns the dispatcher: the count does not decide its life.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    // The registered element that takes a drag at the screen point, or null.
    SWindow* ElementAt(POINTL point) const;
    // Moves the drag to the element at the point, leaving and entering as it changes.
    void MoveTo(SWindow* element, DWORD keys, POINTL point, DWORD* effect);
    void LeaveCurrent();
    void EndDrag();

    SHostWnd& host_;
    std::map<SWindow*, IDropTarget*> targets_;
    IDataObject* data_ = nullptr;  // held while a drag is over the host
    SWindow* over_ = nullptr;      // the registered element the drag is over
};

}  // namespace SOUI
