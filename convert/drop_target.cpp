/*
 * Passes dropped files from a drag session to one receiver. CanAcceptDrop decides the effect shown
 * during the drag, and Drop fetches the CF_HDROP list from the data object and hands it over
 * before returning. An accepted DragEnter must come first, because it sets entered_; without it
 * Drop succeeds but delivers nothing.
 */
#include "convert/drop_target.h"

#include "platform/win32/global_memory.h"

HRESULT CDropTarget::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IUnknown::kIid) || IsEqualIID(riid, IDropTarget::kIid)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDropTarget::AddRef() { return ++references_; }

ULONG CDropTarget::Release() {
    // The count is kept in a local because no member may be read once delete has run.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT CDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) {
    if (receiver_->CanAcceptDrop()) {
        receiver_->OnDragState(0);
        entered_ = true;
        if (effect) *effect = DROPEFFECT_LINK;
    } else if (effect) {
        *effect = DROPEFFECT_NONE;
    }
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (effect) *effect = receiver_->CanAcceptDrop() ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CDropTarget::DragLeave() {
    receiver_->OnDragState(1);
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    const auto refuse = [&] {
        if (effect) *effect = DROPEFFECT_NONE;
        return S_FALSE;
    };
    if (!ready_ || !data) return refuse();
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium;
    if (FAILED(data->GetData(&format, &medium))) return refuse();
    if (!GlobalLock(medium.hGlobal)) {
        ReleaseStgMedium(&medium);
        return refuse();
    }
    if (entered_) {
        ready_ = false;
        receiver_->OnDropFiles(reinterpret_cast<HDROP>(medium.hGlobal));
        ready_ = true;
    }
    // Released only after OnDropFiles has returned, so a receiver must copy the paths it wants to
    // keep.
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    receiver_->OnDragState(1);
    if (effect) *effect = DROPEFFECT_LINK;
    return S_OK;
}
