/*
 * Answers an OLE drag over a window: DragEnter checks whether the data offers a file list,
 * DragOver repeats that answer, and Drop reads the paths and passes them to the handler. The
 * object counts its references and deletes itself when the last one goes.
 */
#include "mainwindow/home/file_drop_target.h"

#include "platform/win32/clipboard.h"

namespace {

FORMATETC FileListFormat() {
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    return format;
}

}  // namespace

HRESULT CFileDropTarget::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (riid == IUnknown::kIid || riid == IDropTarget::kIid) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CFileDropTarget::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

std::vector<std::wstring> CFileDropTarget::DroppedPaths(IDataObject* data) {
    std::vector<std::wstring> paths;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium;
    if (!data || FAILED(data->GetData(&format, &medium))) return paths;
    const auto drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length query leaves out the terminating zero, so the buffer gets one character more,
        // and the copied length then trims it: "/tmp/a.dwg" gives 10, a buffer of 11 and a path of
        // 10.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        if (!path.empty()) paths.push_back(std::move(path));
    }
    ReleaseStgMedium(&medium);
    return paths;
}

HRESULT CFileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    FORMATETC format = FileListFormat();
    // DragOver receives no data object, so the finding is kept for it.
    has_files_ = data && data->QueryGetData(&format) == S_OK;
    if (effect) *effect = has_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CFileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (effect) *effect = has_files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CFileDropTarget::DragLeave() {
    has_files_ = false;
    return S_OK;
}

HRESULT CFileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    has_files_ = false;
    // The paths are read from the data itself, so the effect reports what was really found.
    const std::vector<std::wstring> paths = DroppedPaths(data);
    if (effect) *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    if (!paths.empty() && on_drop_) on_drop_(paths);
    return S_OK;
}
