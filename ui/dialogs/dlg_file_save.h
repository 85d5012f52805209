#pragma once
// CDlgFileSave: the shell's save dialog for one run. While it is shown it stands on the UI
// registry, which can close it from outside.

#include <string>

#include "platform/win32/file_dialog.h"
#include "ui/dialogs/file_types.h"
#include "ui/framework/ui_registry.h"

class CDlgFileSave : public IDlgRecall {
public:
    // Longer texts are cut to this many characters.
    static constexpr std::size_t kMaxTypeText = 259;

    CDlgFileSave& AddFileType(const std::wstring& name, const std::wstring& pattern);
    CDlgFileSave& SetFolder(const std::wstring& folder);
    CDlgFileSave& SetFileName(const std::wstring& name);
    // DLG_RET_OK with the path, DLG_RET_EMPTY when the dialog gave an empty one, DLG_RET_CANCEL
    // when cancelled or recalled.
    INT_PTR DoModal(HWND owner);
    const std::wstring& GetPath() const { return path_; }
    // 1-based.
    UINT GetFilterIndex() const { return type_index_; }

    INT_PTR Recall() override;
    HWND GetHwnd() override { return nullptr; }

private:
    UINT type_index_ = 0;
    std::wstring path_;
    bool recalled_ = false;
    std::wstring file_name_;
    std::wstring folder_;
    FileTypeList types_;
    SIGDN name_kind_ = SIGDN_FILESYSPATH;
    DWORD options_ = FOS_FILEMUSTEXIST;
    IFileSaveDialog* dialog_ = nullptr;
};
