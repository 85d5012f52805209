#pragma once
// Test helper: an OLE drop target that records what it is told and takes file lists only.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/com_object.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/ole_drop.h"

namespace velmora::win32::testing {

class RecordingDropTarget final : public detail::ComObject<IDropTarget> {
public:
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        FORMATETC files{CF_HDROP};
        offered_files = data->QueryGetData(&files) == S_OK;
        calls.push_back("enter");
        last_keys = keys;
        last_point = point;
        *effect = answer;
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        calls.push_back("over");
        last_keys = keys;
        last_point = point;
        *effect = answer;
        return S_OK;
    }
    HRESULT DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    // Without a file list the drop takes nothing.
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("drop");
        FORMATETC files{CF_HDROP};
        STGMEDIUM medium;
        *effect = DROPEFFECT_NONE;
        if (data->GetData(&files, &medium) != S_OK) return S_FALSE;
        const auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
        for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            wchar_t path[260];
            DragQueryFileW(drop, i, path, 260);
            dropped.emplace_back(path);
        }
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        if (while_dropping) while_dropping();
        *effect = answer;
        return S_OK;
    }

    ULONG References() {
        AddRef();
        return Release();
    }

    std::vector<std::string> calls;
    std::vector<std::wstring> dropped;
    bool offered_files = false;
    DWORD last_keys = 0;
    POINTL last_point{};
    DWORD answer = DROPEFFECT_LINK;  // what DragEnter, DragOver and a taken Drop answer
    std::function<void()> while_dropping;  // what the target does with the files before it answers
};

}  // namespace velmora::win32::testing
