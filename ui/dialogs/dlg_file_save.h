#pragma once
// CDlgFileSave: the shell's save dialog for one run. While it is shown it stands on the UI
// registry, which can close it from outside. With a naming rule it answers with the file that
// will really be written and checks that file, not the typed name: an existing file is taken
// only when the user answers the replace question, a protected file never; otherwise the dialog
// opens again where the user left it.

#include <functional>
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
    // The file written for the chosen path and 1-based type (such as the type's extension added).
    using NamingRule = std::function<std::wstring(const std::wstring& chosen, UINT type_index)>;
    CDlgFileSave& SetNamingRule(NamingRule rule);
    // A file the answer may never be (the drawing an export is made from); needs a naming rule.
    CDlgFileSave& SetProtectedFile(const std::wstring& path);
    // DLG_RET_OK with the path, DLG_RET_EMPTY when the dialog gave an empty one, DLG_RET_CANCEL
    // when cancelled or recalled.
    INT_PTR DoModal(HWND owner);
    const std::wstring& GetPath() const { return path_; }
    // 1-based.
    UINT GetFilterIndex() const { return type_index_; }

    INT_PTR Recall() override;
    HWND GetHwnd() override { return nullptr; }

private:
    // One showing of the shell dialog.
    INT_PTR ShowOnce(HWND owner);
    // Whether the final path may be written; asks or tells the user when it is taken.
    bool MayWrite(HWND owner) const;

    NamingRule naming_rule_;
    std::wstring protected_file_;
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
