#include "ui/dialogs/dlg_file_save.h"

CDlgFileSave& CDlgFileSave::AddFileType(const std::wstring& name, const std::wstring& pattern) {
    types_.Add(name, pattern, kMaxTypeText);
    return *this;
}

CDlgFileSave& CDlgFileSave::SetFolder(const std::wstring& folder) {
    folder_ = folder;
    return *this;
}

CDlgFileSave& CDlgFileSave::SetFileName(const std::wstring& name) {
    file_name_ = name;
    return *this;
}

INT_PTR CDlgFileSave::DoModal(HWND owner) {
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IFileSaveDialog::kIid,
                                reinterpret_cast<void**>(&dialog_))))
        return DLG_RET_CANCEL;
    PrepareFileDialog(*dialog_, options_, folder_, types_);
    if (!file_name_.empty()) dialog_->SetFileName(file_name_.c_str());
    recalled_ = false;
    path_.clear();

    UiRegistry::Instance().PushDialog(this);
    dialog_->Show(owner);
    UiRegistry::Instance().PopDialog(this);

    bool chosen = false;
    IShellItem* item = nullptr;
    if (!recalled_ && SUCCEEDED(dialog_->GetResult(&item)) && item) {
        chosen = true;
        path_ = DisplayNameOf(item, name_kind_);
        dialog_->GetFileTypeIndex(&type_index_);
        item->Release();
    }
    dialog_->Release();
    dialog_ = nullptr;
    if (recalled_ || !chosen) return DLG_RET_CANCEL;
    return path_.empty() ? DLG_RET_EMPTY : DLG_RET_OK;
}

INT_PTR CDlgFileSave::Recall() {
    recalled_ = true;
    if (dialog_) dialog_->Close(HRESULT(DLG_RET_CANCEL));
    return DLG_RET_CANCEL;
}
