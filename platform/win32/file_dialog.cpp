#include "platform/win32/file_dialog.h"

#include <functional>
#include <utility>

#include "platform/win32/com_object.h"
#include "platform/win32/desktop_dialogs.h"
#include "platform/win32/dialog_seam.h"

namespace velmora::win32 {
namespace {

detail::ResponderSlot<FileDialogResponder>& Slot() {
    static auto& slot = *new detail::ResponderSlot<FileDialogResponder>;
    return slot;
}

constexpr DWORD kOpenOptions = FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
constexpr DWORD kSaveOptions = FOS_OVERWRITEPROMPT | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN;
const HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

template <typename Interface>
class FileDialog : public detail::ComObject<Interface, IFileDialog, IModalWindow> {
public:
    explicit FileDialog(bool save) {
        request_.save = save;
        request_.options = save ? kSaveOptions : kOpenOptions;
    }

    HRESULT Show(HWND owner) override {
        if (showing_) return E_UNEXPECTED;
        showing_ = true;
        closed_with_.reset();
        chosen_.clear();
        request_.owner = owner;
        request_.dialog = this;
        const FileDialogResponder responder = Slot().Current();
        FileDialogAnswer answer;
        bool accepted = false;
        {
            const detail::DisabledOwner modal(owner);
            if (responder) {
                if (auto given = responder(request_)) {
                    answer = std::move(*given);
                    accepted = true;
                }
            } else {
                accepted = detail::RunDesktopFileChooser(request_, &answer, &close_desktop_).value_or(false);
                close_desktop_ = nullptr;
            }
        }
        request_.dialog = nullptr;
        showing_ = false;
        if (closed_with_) return *closed_with_;
        if (!accepted || answer.paths.empty()) return kCancelled;
        chosen_ = std::move(answer.paths);
        if (answer.typeIndex >= 1 && answer.typeIndex <= request_.types.size()) request_.typeIndex = answer.typeIndex;
        return S_OK;
    }

    HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) override {
        if (count && !types) return E_POINTER;
        if (!request_.types.empty()) return E_UNEXPECTED;
        for (UINT i = 0; i < count; ++i) {
            if (!types[i].pszName || !types[i].pszSpec) return E_INVALIDARG;
        }
        for (UINT i = 0; i < count; ++i) request_.types.push_back({types[i].pszName, types[i].pszSpec});
        if (count && request_.typeIndex == 0) request_.typeIndex = 1;
        return S_OK;
    }
    HRESULT SetFileTypeIndex(UINT index) override {
        if (index < 1 || index > request_.types.size()) return E_INVALIDARG;
        request_.typeIndex = index;
        return S_OK;
    }
    HRESULT GetFileTypeIndex(UINT* index) override {
        if (!index) return E_POINTER;
        *index = request_.typeIndex;
        return S_OK;
    }
    HRESULT SetOptions(DWORD options) override {
        request_.options = options;
        return S_OK;
    }
    HRESULT GetOptions(DWORD* options) override {
        if (!options) return E_POINTER;
        *options = request_.options;
        return S_OK;
    }
    HRESULT SetFolder(IShellItem* folder) override {
        if (!folder) return E_INVALIDARG;
        request_.folder = detail::PathOfShellItem(folder);
        return S_OK;
    }
    HRESULT SetFileName(LPCWSTR name) override {
        request_.fileName = name ? name : L"";
        return S_OK;
    }
    HRESULT GetResult(IShellItem** item) override {
        if (!item) return E_POINTER;
        *item = chosen_.empty() ? nullptr : detail::MakeShellItem(chosen_.front());
        return *item ? S_OK : E_UNEXPECTED;
    }
    HRESULT Close(HRESULT result) override {
        if (!showing_) return E_UNEXPECTED;
        closed_with_ = result;
        if (close_desktop_) close_desktop_();
        return S_OK;
    }

protected:
    const std::vector<std::wstring>& chosen() const { return chosen_; }

private:
    FileDialogRequest request_;
    std::vector<std::wstring> chosen_;
    bool showing_ = false;
    std::optional<HRESULT> closed_with_;
    std::function<void()> close_desktop_;
};

class FileOpenDialog final : public FileDialog<IFileOpenDialog> {
public:
    FileOpenDialog() : FileDialog(false) {}

    HRESULT GetResults(IShellItemArray** items) override {
        if (!items) return E_POINTER;
        *items = chosen().empty() ? nullptr : detail::MakeShellItemArray(chosen());
        return *items ? S_OK : E_UNEXPECTED;
    }
};

class FileSaveDialog final : public FileDialog<IFileSaveDialog> {
public:
    FileSaveDialog() : FileDialog(true) {}
};

}  // namespace

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder) {
    return Slot().Exchange(std::move(responder));
}

namespace detail {

HRESULT CreateFileDialog(bool save, REFIID riid, void** object) {
    if (save) return HandOver(new FileSaveDialog, riid, object);
    return HandOver(new FileOpenDialog, riid, object);
}

}  // namespace detail
}  // namespace velmora::win32
