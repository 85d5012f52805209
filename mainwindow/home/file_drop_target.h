#pragma once
// A drop target that takes files dragged onto a page from the desktop's file manager and hands
// their paths on. Other data is refused, so the cursor shows that it cannot be dropped.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/ole_drop.h"

class CFileDropTarget final : public IDropTarget {
public:
    using DropHandler = std::function<void(const std::vector<std::wstring>& paths)>;

    // Made with one reference, which the caller releases.
    explicit CFileDropTarget(DropHandler on_drop) : on_drop_(std::move(on_drop)) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // The paths of a file list the data holds; empty for other data.
    static std::vector<std::wstring> DroppedPaths(IDataObject* data);

private:
    ~CFileDropTarget() = default;

    DropHandler on_drop_;
    std::atomic<ULONG> references_{1};
    bool has_files_ = false;
};
