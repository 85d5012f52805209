/*
 * Gathers options and types through chained setters, then has DoModal create the shell dialog,
 * show it and copy the results out before releasing it. Recall may arrive while Show is running:
 * it sets recalled_ and closes the dialog, and DoModal then leaves the results unread. The same
 * object can be shown again, since the flag and the paths are reset before each showing.
 */
#include "ui/dialogs/dlg_file_sel.h"

#include "foundation/path_parts.h"

CDlgFileSel& CDlgFileSel::AddFileType(const std::wstring& name, const std::wstring& pattern) {
    types_.Add(name, pattern);
    return *this;
}

CDlgFileSel& CDlgFileSel::SetFolder(const std::wstring& folder) {
    folder_ = folder;
    return *this;
}

CDlgFileSel& CDlgFileSel::SetMultiSelect(bool multi) {
    options_ = multi ? options_ | FOS_ALLOWMULTISELECT : options_ & ~FOS_ALLOWMULTISELECT;
    return *this;
}

// Values other than 0 and 1 leave the option as it was.
CDlgFileSel& CDlgFileSel::SetPickFolders(int folders) {
    if (folders == 0) options_ &= ~FOS_PICKFOLDERS;
    if (folders == 1) options_ |= FOS_PICKFOLDERS;
    return *this;
}

INT_PTR CDlgFileSel::DoModal(HWND owner) {
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IFileOpenDialog::kIid,
                                reinterpret_cast<void**>(&dialog_))))
        return DLG_RET_CANCEL;
    PrepareFileDialog(*dialog_, options_, folder_, types_);
    recalled_ = false;
    paths_.clear();

    UiRegistry::Instance().PushDialog(this);
    dialog_->Show(owner);
    UiRegistry::Instance().PopDialog(this);

    INT_PTR result = DLG_RET_CANCEL;
    IShellItemArray* items = nullptr;
    if (!recalled_ && SUCCEEDED(dialog_->GetResults(&items)) && items) {
        DWORD count = 0;
        items->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            IShellItem* item = nullptr;
            if (FAILED(items->GetItemAt(i, &item))) continue;
            std::wstring path = DisplayNameOf(item, name_kind_);
            item->Release();
            if (path.empty()) continue;
            // Overwritten for each path, so the last one decides, and a further run starts in that
            // folder.
            folder_ = GetDirectoryPart(path);
            paths_.push_back(std::move(path));
        }
        result = paths_.empty() ? DLG_RET_EMPTY : DLG_RET_OK;
        items->Release();
    }
    if (options_ & FOS_PICKFOLDERS) {
        for (std::wstring& path : paths_) {
            // The size test keeps the root: "/" has one character and stays, while "/srv/" becomes
            // "/srv".
            if (path.size() > 1 && path.back() == L'/') path.pop_back();
        }
    }
    dialog_->Release();
    dialog_ = nullptr;
    return result;
}

INT_PTR CDlgFileSel::Recall() {
    recalled_ = true;
    if (dialog_) dialog_->Close(HRESULT(DLG_RET_CANCEL));
    return DLG_RET_CANCEL;
}
