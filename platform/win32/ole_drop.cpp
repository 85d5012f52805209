/*
 * Keeps a process-wide table of which drop target belongs to which window and guards it with one
 * mutex. RegisterDragDrop puts an entry in with its own reference; RevokeDragDrop and
 * ForgetDropTarget both take it out through Take and give that reference back. DropTargetOf lends
 * out a further reference, which its caller must release.
 */
#include "platform/win32/ole_drop.h"

#include <map>
#include <mutex>

#include "platform/win32/window.h"

namespace {

struct Registrations {
    std::mutex mutex;
    std::map<HWND, IDropTarget*> targets;
};

Registrations& Registered() {
    static auto& registrations = *new Registrations;
    return registrations;
}

// Hands the table's reference to the caller. Callers release it after the lock is gone, so a
// target destroyed by that release can use the table again without deadlock.
IDropTarget* Take(HWND hwnd) {
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    auto it = registered.targets.find(hwnd);
    if (it == registered.targets.end()) return nullptr;
    IDropTarget* target = it->second;
    registered.targets.erase(it);
    return target;
}

}  // namespace

namespace velmora::win32::detail {

IDropTarget* DropTargetOf(HWND hwnd) {
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    auto it = registered.targets.find(hwnd);
    if (it == registered.targets.end()) return nullptr;
    // Added under the lock, so a revocation on another thread cannot drop the last reference
    // first.
    it->second->AddRef();
    return it->second;
}

void ForgetDropTarget(HWND hwnd) {
    if (IDropTarget* target = Take(hwnd)) target->Release();
}

}  // namespace velmora::win32::detail

HRESULT OleInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
    if (!target) return E_INVALIDARG;
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    if (!velmora::win32::detail::ComInitialised()) return E_OUTOFMEMORY;
    auto& registered = Registered();
    std::lock_guard lock(registered.mutex);
    // emplace leaves an existing entry alone, so a refused target gains no reference.
    if (!registered.targets.emplace(hwnd, target).second) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    if (!IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    IDropTarget* target = Take(hwnd);
    if (!target) return DRAGDROP_E_NOTREGISTERED;
    target->Release();
    return S_OK;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // A medium with an owner is freed by that owner, not by GlobalFree.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    }
    *medium = STGMEDIUM{};
}
