#pragma once
// The drop target of an element that takes dropped file lists: it accepts only files (CF_HDROP)
// and hands them to its receiver. Registered elements hold it; it goes with the last one.

#include <atomic>

#include "convert/file_drop_handler.h"
#include "platform/win32/ole_drop.h"

class CDropTarget final : public IDropTarget {
public:
    // The receiver must outlive every registration.
    explicit CDropTarget(IFileDropHandler* receiver) : receiver_(receiver) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

private:
    ~CDropTarget() = default;

    std::atomic<ULONG> references_{1};
    IFileDropHandler* receiver_;
    bool entered_ = false;
    // False while the receiver handles a drop: a second drop meanwhile is refused.
    bool ready_ = true;
};
