/*
 * Stores the offered types and carries them, with the options and the start folder, into a shell
 * dialog; it also reads an item's name back as a string.
 */
#include "ui/dialogs/file_types.h"

#include "platform/win32/shell_folders.h"

void FileTypeList::Add(const std::wstring& name, const std::wstring& pattern, std::size_t max_chars) {
    if (pattern.empty()) return;
    const auto cut = [max_chars](const std::wstring& text) { return max_chars ? text.substr(0, max_chars) : text; };
    types_.push_back({cut(name), cut(pattern)});
}

// Loops by reference because the pointers must lead into types_ itself; a copied element would die
// with its loop pass.
std::vector<COMDLG_FILTERSPEC> FileTypeList::Specs() const {
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const Type& type : types_) specs.push_back({type.name.c_str(), type.pattern.c_str()});
    return specs;
}

void PrepareFileDialog(IFileDialog& dialog, DWORD options, const std::wstring& folder, const FileTypeList& types) {
    DWORD own = 0;
    dialog.GetOptions(&own);
    // Bits are only added here; a caller that wants one off clears it after this call.
    dialog.SetOptions(own | options);
    IShellItem* item = nullptr;
    if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IShellItem::kIid,
                                                                 reinterpret_cast<void**>(&item)))) {
        dialog.SetFolder(item);
        item->Release();
    }
    const std::vector<COMDLG_FILTERSPEC> specs = types.Specs();
    if (!specs.empty()) dialog.SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
}

std::wstring DisplayNameOf(IShellItem* item, SIGDN form) {
    LPWSTR name = nullptr;
    if (!item || FAILED(item->GetDisplayName(form, &name)) || !name) return {};
    // Copied first, since the shell's buffer is freed on the next line.
    std::wstring text = name;
    CoTaskMemFree(name);
    return text;
}
