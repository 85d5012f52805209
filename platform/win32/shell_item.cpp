#include "platform/win32/shell_item.h"

#include <cwchar>
#include <filesystem>
#include <system_error>

#include "platform/win32/com_object.h"
#include "platform/win32/wide_text.h"

namespace velmora::win32::detail {
namespace {

LPWSTR CopyForCaller(const std::wstring& text) {
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

class ShellItem final : public ComObject<IShellItem> {
public:
    explicit ShellItem(std::wstring path) : path_(std::move(path)) {}

    HRESULT GetDisplayName(SIGDN form, LPWSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        switch (form) {
            case SIGDN_FILESYSPATH:
            case SIGDN_DESKTOPABSOLUTEPARSING:
            case SIGDN_DESKTOPABSOLUTEEDITING: *name = CopyForCaller(path_); break;
            case SIGDN_NORMALDISPLAY:
            case SIGDN_PARENTRELATIVEPARSING:
            case SIGDN_PARENTRELATIVEEDITING:
            case SIGDN_PARENTRELATIVE:
            case SIGDN_PARENTRELATIVEFORADDRESSBAR: {
                const auto slash = path_.find_last_of(L'/');
                const bool inside = slash != std::wstring::npos && slash + 1 < path_.size();
                *name = CopyForCaller(inside ? path_.substr(slash + 1) : path_);
                break;
            }
            default: return E_INVALIDARG;
        }
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

class ShellItemArray final : public ComObject<IShellItemArray> {
public:
    explicit ShellItemArray(const std::vector<std::wstring>& paths) : paths_(paths) {}

    HRESULT GetCount(DWORD* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<DWORD>(paths_.size());
        return S_OK;
    }
    HRESULT GetItemAt(DWORD index, IShellItem** item) override {
        if (!item) return E_POINTER;
        *item = index < paths_.size() ? MakeShellItem(paths_[index]) : nullptr;
        return *item ? S_OK : E_INVALIDARG;
    }

private:
    std::vector<std::wstring> paths_;
};

}  // namespace

IShellItem* MakeShellItem(std::wstring path) { return new ShellItem(std::move(path)); }

IShellItemArray* MakeShellItemArray(const std::vector<std::wstring>& paths) { return new ShellItemArray(paths); }

std::wstring PathOfShellItem(IShellItem* item) {
    auto* own = dynamic_cast<ShellItem*>(item);
    return own ? own->path() : std::wstring();
}

}  // namespace velmora::win32::detail

HRESULT SHCreateItemFromParsingName(LPCWSTR path, IBindCtx*, REFIID riid, void** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    std::error_code error;
    if (!std::filesystem::exists(velmora::win32::WideToUtf8(path), error))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return velmora::win32::detail::HandOver(velmora::win32::detail::MakeShellItem(path), riid, item);
}
