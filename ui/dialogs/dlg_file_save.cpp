/*
 * Runs the shell's save dialog as a fresh COM object for each showing, with the settings kept in
 * this object in between. DoModal loops over ShowOnce, passes the chosen path through the naming
 * rule and lets MayWrite accept or refuse the outcome. Recall reaches the shown dialog through
 * dialog_ and leaves recalled_ set for ShowOnce to read.
 */
#include "ui/dialogs/dlg_file_save.h"

#include "foundation/path_parts.h"
#include "foundation/path_queries.h"
#include "platform/win32/message_box.h"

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

CDlgFileSave& CDlgFileSave::SetNamingRule(NamingRule rule) {
    naming_rule_ = std::move(rule);
    return *this;
}

CDlgFileSave& CDlgFileSave::SetProtectedFile(const std::wstring& path) {
    protected_file_ = path;
    return *this;
}

// Without a naming rule the first result stands. With one, path_ takes the rule's answer before
// the check, so a typed "plan" that the rule turns into "plan.dxf" is checked and returned as
// "plan.dxf".
INT_PTR CDlgFileSave::DoModal(HWND owner) {
    for (;;) {
        const INT_PTR result = ShowOnce(owner);
        if (result != DLG_RET_OK || !naming_rule_) return result;
        path_ = naming_rule_(path_, type_index_);
        if (MayWrite(owner)) return DLG_RET_OK;
        // Asked again where the user left it.
        folder_ = GetDirectoryPart(path_);
        file_name_ = GetFileNamePart(path_, true);
    }
}

INT_PTR CDlgFileSave::ShowOnce(HWND owner) {
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IFileSaveDialog::kIid,
                                reinterpret_cast<void**>(&dialog_))))
        return DLG_RET_CANCEL;
    PrepareFileDialog(*dialog_, options_, folder_, types_);
    if (naming_rule_) {
        // The shell would check the typed name; the file really written is checked afterwards.
        DWORD options = 0;
        dialog_->GetOptions(&options);
        dialog_->SetOptions(options & ~FOS_OVERWRITEPROMPT);
        // Each round has a new dialog, so the type chosen last time is set again; 0 means none was
        // reported yet.
        if (type_index_ != 0) dialog_->SetFileTypeIndex(type_index_);
    }
    if (!file_name_.empty()) dialog_->SetFileName(file_name_.c_str());
    // Reset before the dialog goes on the registry, so a recall during Show is not wiped and wins
    // over any item the dialog still hands out.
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

bool CDlgFileSave::MayWrite(HWND owner) const {
    const std::wstring name = GetFileNamePart(path_, true);
    // Comes before the existence check, so the protected file gets a refusal and not a replace
    // question.
    if (!protected_file_.empty() && (path_ == protected_file_ || IsSameFile(path_, protected_file_))) {
        const std::wstring text = L"“" + name + L"”是正在查看的图纸，不能被替换。\n请另选一个文件名。";
        MessageBoxW(owner, text.c_str(), L"另存为", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!PathExists(path_)) return true;
    const std::wstring text = L"“" + name + L"”已存在。\n要替换它吗？";
    // No is the default button, so a stray Enter keeps the existing file.
    return MessageBoxW(owner, text.c_str(), L"确认另存为", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

INT_PTR CDlgFileSave::Recall() {
    recalled_ = true;
    if (dialog_) dialog_->Close(HRESULT(DLG_RET_CANCEL));
    return DLG_RET_CANCEL;
}
