#pragma once
// CDlgFileSel: the shell's open dialog for one run, for files or folders, one or several. While
// it is shown it stands on the UI registry, which can close it from outside.

#include <string>
#include <vector>

#include "platform/win32/file_dialog.h"
#include "ui/dialogs/file_types.h"
#include "ui/framework/ui_registry.h"

class CDlgFileSel : public IDlgRecall {
public:
    CDlgFileSel& AddFileType(const std::wstring& name, const std::wstring& pattern);
    CDlgFileSel& SetFolder(const std::wstring& folder);
    CDlgFileSel& SetMultiSelect(bool multi);
    // 1: folders instead of files.
    CDlgFileSel& SetPickFolders(int folders);
    // DLG_RET_OK with the chosen paths, DLG_RET_EMPTY when the dialog gave no usable path,
    // DLG_RET_CANCEL when cancelled or recalled. A chosen folder loses its trailing '/' ("/" stays).
    INT_PTR DoModal(HWND owner);
    const std::vector<std::wstring>& GetPaths() const { return paths_; }
    // After a run with results: the folder of the last one.
    const std::wstring& GetFolder() const { return folder_; }

    INT_PTR Recall() override;
    HWND GetHwnd() override { return nullptr; }

private:
    std::vector<std::wstring> paths_;
    FileTypeList types_;
    std::wstring folder_;
    DWORD options_ = FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST;
    SIGDN name_kind_ = SIGDN_FILESYSPATH;
    IFileOpenDialog* dialog_ = nullptr;
    bool recalled_ = false;
};
