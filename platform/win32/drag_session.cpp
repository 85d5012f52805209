#include "platform/win32/drag_session.h"

#include <cstring>
#include <utility>

#include "platform/win32/com_object.h"
#include "platform/win32/desktop_clipboard.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace velmora::win32::detail {
namespace {

HGLOBAL CopyToGlobal(const void* bytes, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (void* at = memory ? GlobalLock(memory) : nullptr) {
        std::memcpy(at, bytes, size);
        GlobalUnlock(memory);
    }
    return memory;
}

class DragData final : public ComObject<IDataObject> {
public:
    explicit DragData(DraggedContent content) : content_(std::move(content)) {}

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!medium) return E_POINTER;
        if (const HRESULT offered = QueryGetData(format); offered != S_OK) return offered;
        HGLOBAL memory = nullptr;
        if (format->cfFormat == CF_HDROP) {
            memory = MakeFileDrop(content_.files, POINT{0, 0}, false);
        } else if (format->cfFormat == CF_UNICODETEXT) {
            memory = CopyToGlobal(content_.text->c_str(), (content_.text->size() + 1) * sizeof(wchar_t));
        } else {
            const std::string bytes = WideToUtf8(*content_.text);
            memory = CopyToGlobal(bytes.c_str(), bytes.size() + 1);
        }
        if (!memory) return E_OUTOFMEMORY;
        *medium = STGMEDIUM{TYMED_HGLOBAL, memory, nullptr};
        return S_OK;
    }

    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        const bool files = format->cfFormat == CF_HDROP && !content_.files.empty();
        const bool text =
            (format->cfFormat == CF_UNICODETEXT || format->cfFormat == CF_TEXT) && content_.text.has_value();
        if (!files && !text) return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return S_OK;
    }

private:
    DraggedContent content_;
};

}  // namespace

IDataObject* MakeDragData(DraggedContent content) { return new DragData(std::move(content)); }

DropPlace DropPlaceAt(HWND top_level, POINT screen) {
    HWND hwnd = WindowFromPoint(screen);
    if (!hwnd || GetAncestor(hwnd, GA_ROOT) != top_level) return {};
    for (; hwnd; hwnd = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr) {
        if (IDropTarget* target = DropTargetOf(hwnd)) {
            target->Release();
            return {hwnd, true};
        }
        if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) break;
    }
    return hwnd && IsWindowEnabled(hwnd) ? DropPlace{hwnd, false} : DropPlace{};
}

OleDrag::OleDrag(IDataObject* data) : data_(data) { data_->AddRef(); }

OleDrag::~OleDrag() {
    Leave();
    data_->Release();
}

DWORD OleDrag::Over(HWND hwnd, POINT screen, DWORD keys, DWORD allowed) {
    const POINTL point{screen.x, screen.y};
    if (hwnd != over_) {
        Leave();
        over_ = hwnd;
        target_ = hwnd ? DropTargetOf(hwnd) : nullptr;
        if (!target_) return DROPEFFECT_NONE;
        effect_ = allowed;
        if (FAILED(target_->DragEnter(data_, keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
        return effect_;
    }
    if (!target_) return DROPEFFECT_NONE;
    effect_ = allowed;
    if (FAILED(target_->DragOver(keys, point, &effect_))) effect_ = DROPEFFECT_NONE;
    return effect_;
}

void OleDrag::Leave() {
    IDropTarget* target = std::exchange(target_, nullptr);
    over_ = nullptr;
    effect_ = DROPEFFECT_NONE;
    if (!target) return;
    target->DragLeave();
    target->Release();
}

DWORD OleDrag::Drop(POINT screen, DWORD keys, DWORD allowed) {
    if (!target_ || effect_ == DROPEFFECT_NONE) {
        Leave();
        return DROPEFFECT_NONE;
    }
    IDropTarget* target = std::exchange(target_, nullptr);
    over_ = nullptr;
    DWORD effect = allowed;
    if (FAILED(target->Drop(data_, keys, POINTL{screen.x, screen.y}, &effect))) effect = DROPEFFECT_NONE;
    target->Release();
    effect_ = DROPEFFECT_NONE;
    return effect;
}

}  // namespace velmora::win32::detail
