/*
 * Routes an OLE drag over one native window to the drop targets that elements of its tree have
 * registered. OLE's calls arrive at the dispatcher. DragEnter, DragOver and a Drop at a new place
 * look up the element under the point and let MoveTo turn a change of element into a leave and an
 * enter. The shared state is the element the drag is over and the data object held meanwhile; that
 * element must stay registered as long as it is current, because its target is looked up with
 * at(), which throws for a missing key.
 */
#include "platform/soui/drop_target_dispatcher.h"

#include <utility>

#include "platform/soui/host_wnd.h"
#include "platform/win32/window.h"

namespace SOUI {

SDropTargetDispatcher::~SDropTargetDispatcher() {
    EndDrag();
    for (const auto& [element, target] : targets_) target->Release();
}

bool SDropTargetDispatcher::RegisterDragDrop(SWindow* element, IDropTarget* target) {
    if (!element || !target) return false;
    // The new reference is taken before the old registration is dropped, so registering the same
    // target again cannot release its last reference in between.
    target->AddRef();
    RevokeDragDrop(element);
    targets_[element] = target;
    return true;
}

bool SDropTargetDispatcher::RevokeDragDrop(SWindow* element) {
    const auto it = targets_.find(element);
    if (it == targets_.end()) return false;
    // Leaving comes before the erase, since LeaveCurrent still looks the target up in the map.
    if (over_ == element) LeaveCurrent();
    IDropTarget* target = it->second;
    targets_.erase(it);
    target->Release();
    return true;
}

void SDropTargetDispatcher::OnElementGone(SWindow* element) { RevokeDragDrop(element); }

HRESULT SDropTargetDispatcher::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IUnknown::kIid || riid == IDropTarget::kIid) {
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

SWindow* SDropTargetDispatcher::ElementAt(POINTL point) const {
    POINT client{point.x, point.y};
    ::ScreenToClient(host_.GetHwnd(), &client);
    for (SWindow* element = host_.HitTest(CPoint(client.x, client.y)); element; element = element->GetParent()) {
        if (targets_.count(element)) return element;
    }
    return nullptr;
}

void SDropTargetDispatcher::MoveTo(SWindow* element, DWORD keys, POINTL point, DWORD* effect) {
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    if (element != over_) {
        LeaveCurrent();
        if (!element) return;
        over_ = element;
        DWORD entered = allowed;
        // The target works on a copy of the allowed effects. If its call fails, the caller sees
        // DROPEFFECT_NONE, yet the element stays current and is sent the later DragOver calls.
        if (SUCCEEDED(targets_.at(element)->DragEnter(data_, keys, point, &entered))) *effect = entered;
        return;
    }
    if (!over_) return;
    DWORD moved = allowed;
    if (SUCCEEDED(targets_.at(over_)->DragOver(keys, point, &moved))) *effect = moved;
}

void SDropTargetDispatcher::LeaveCurrent() {
    if (SWindow* left = std::exchange(over_, nullptr)) targets_.at(left)->DragLeave();
}

void SDropTargetDispatcher::EndDrag() {
    LeaveCurrent();
    if (IDataObject* data = std::exchange(data_, nullptr)) data->Release();
}

HRESULT SDropTargetDispatcher::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    EndDrag();
    data->AddRef();
    data_ = data;
    MoveTo(ElementAt(point), keys, point, effect);
    return S_OK;
}

HRESULT SDropTargetDispatcher::DragOver(DWORD keys, POINTL point, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    if (!data_) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    MoveTo(ElementAt(point), keys, point, effect);
    return S_OK;
}

HRESULT SDropTargetDispatcher::DragLeave() {
    EndDrag();
    return S_OK;
}

HRESULT SDropTargetDispatcher::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    SWindow* element = ElementAt(point);
    if (element != over_) {
        DWORD entered = allowed;
        // A drop with no drag in progress must still give the element a DragEnter, and MoveTo
        // passes data_ to it.
        if (!data_) {
            data->AddRef();
            data_ = data;
        }
        MoveTo(element, keys, point, &entered);
    }
    // The element's target may run a dialog while it takes the drop, during which the tree can
    // change: the drag is over for the dispatcher before the target is called.
    SWindow* target_element = std::exchange(over_, nullptr);
    IDropTarget* target = target_element ? targets_.at(target_element) : nullptr;
    // This extra reference keeps the target alive if its element is revoked while Drop runs.
    if (target) target->AddRef();
    // With over_ already cleared, this only releases the data, so the target that takes the drop
    // gets no DragLeave.
    EndDrag();
    if (!target) return S_OK;
    *effect = allowed;
    const HRESULT hr = target->Drop(data, keys, point, effect);
    target->Release();
    return hr;
}

}  // namespace SOUI
