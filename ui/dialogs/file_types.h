#pragma once
// The file types a file dialog offers, kept as the texts the dialog reads while it is shown.

#include <string>
#include <vector>

#include "platform/win32/file_dialog.h"

class FileTypeList {
public:
    // A type with an empty pattern is skipped; a positive `max_chars` cuts longer texts.
    void Add(const std::wstring& name, const std::wstring& pattern, std::size_t max_chars = 0);
    bool empty() const { return types_.empty(); }
    // Pointers into this list, valid while it is not changed.
    std::vector<COMDLG_FILTERSPEC> Specs() const;

private:
    struct Type {
        std::wstring name;
        std::wstring pattern;
    };
    std::vector<Type> types_;
};

// Adds `options` to the dialog's own, makes it start in `folder` when that names one (anything
// else leaves the dialog's own start place) and offers the types.
void PrepareFileDialog(IFileDialog& dialog, DWORD options, const std::wstring& folder, const FileTypeList& types);
// The dialog's one chosen item in the given form; empty when there is none.
std::wstring DisplayNameOf(IShellItem* item, SIGDN form);
