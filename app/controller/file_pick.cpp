/*
 * Turns what the user picks or drops into a flat list of file paths, and saves a drawing in place
 * or under a new name. Folders from the folder dialog and from drops go through the same recursive
 * walk, which recognises a folder by device and inode, not by its path. Saving tries the drawing's
 * own type first and otherwise asks for a name and format; both ways end in one of the kSave
 * results.
 */
#include "app/controller/file_pick.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "drawing/cad_data.h"
#include "foundation/folder_entries.h"
#include "foundation/natural_order.h"
#include "foundation/native_path.h"
#include "foundation/path_parts.h"
#include "foundation/text_edit.h"
#include "platform/win32/shell_reveal.h"
#include "platform/win32/window_constants.h"
#include "ui/dialogs/dlg_file_save.h"
#include "ui/dialogs/dlg_file_sel.h"
#include "ui/framework/ui_registry.h"

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// The folder a path leads to (links followed), or nothing when it is not one.
bool FolderIdOf(const std::wstring& path, FolderId& id) {
    struct stat info {};
    // A path that cannot be read, such as a broken link, also gives false, so callers treat it as
    // a file and keep it in their lists.
    if (::stat(NativePath(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

// The folder is marked as entered before its contents are listed, which is what stops a link
// leading back to it from recursing forever. A folder already in the set adds nothing.
void CollectInto(const std::wstring& folder, std::vector<std::wstring>& files, std::set<FolderId>& entered) {
    FolderId id;
    if (!FolderIdOf(folder, id) || !entered.insert(id).second) return;
    // The folder may come with or without its final slash; "/a" and "/a/" both give "/a/x".
    std::wstring prefix = folder;
    if (prefix.empty() || prefix.back() != L'/') prefix += L'/';
    // Listed by name, as the file manager shows them, not in the folder's own order.
    std::vector<std::wstring> names = ListFolder(folder);
    // Numbers compare by value, so f2 comes before f10. Folders are sorted among the files and
    // expanded at their place in that order.
    std::sort(names.begin(), names.end(), NaturalLess);
    for (const std::wstring& name : names) {
        std::wstring path = prefix + name;
        FolderId child;
        if (FolderIdOf(path, child)) {
            CollectInto(path, files, entered);
        } else {
            files.push_back(path);
        }
    }
}

}  // namespace

std::vector<std::wstring> SelectFilesToOpen(HWND owner) {
    return ShowOpenFilesDialog(GetOpenExtensions(GetFormatTable()), owner);
}

std::vector<std::wstring> ShowOpenFilesDialog(const std::vector<CFileFormat>& formats, HWND owner) {
    CDlgFileSel dialog;
    if (!formats.empty()) {
        std::wstring all;
        // Each pattern ends in a semicolon, the last one too: dwg and dxf give "*.dwg;*.dxf;".
        for (const CFileFormat& format : formats) all += L"*." + format.extension + L";";
        dialog.AddFileType(L"All Support", all);
    }
    // Only the first three formats get an entry of their own; later ones are reached through "All
    // Support".
    for (std::size_t i = 0; i < formats.size() && i < 3; ++i) {
        dialog.AddFileType(ChangeCaseW(formats[i].extension, false), L"*." + formats[i].extension);
    }
    dialog.SetMultiSelect(true);
    dialog.DoModal(owner);
    return dialog.GetPaths();
}

std::vector<std::wstring> SelectFolderFiles(HWND owner) {
    CDlgFileSel dialog;
    dialog.SetPickFolders(1);
    dialog.SetMultiSelect(true);
    dialog.DoModal(owner);
    std::vector<std::wstring> files;
    for (const std::wstring& folder : dialog.GetPaths()) CollectFolderFiles(folder, files);
    return files;
}

void CollectFolderFiles(const std::wstring& folder, std::vector<std::wstring>& files) {
    // The set lasts for one call, so choosing a folder together with one of its subfolders lists
    // the subfolder's files twice.
    std::set<FolderId> entered;
    CollectInto(folder, files, entered);
}

std::vector<std::wstring> GetDroppedPaths(const std::vector<std::wstring>& dropped) {
    std::vector<std::wstring> paths;
    for (const std::wstring& path : dropped) {
        FolderId id;
        if (FolderIdOf(path, id)) {
            CollectFolderFiles(path, paths);
        } else {
            // Kept without checking its extension or whether it exists; the order of the drop is
            // preserved.
            paths.push_back(path);
        }
    }
    return paths;
}

bool RevealInExplorer(const std::wstring& path) {
    velmora::win32::RevealInFileManager(path);
    return true;
}

int SaveInPlaceOrAs(CCadData& data) {
    if (data.HasOriginalFileType()) return data.Save() ? kSaveDone : kSaveFailed;
    return SaveAsDialog(data);
}

int SaveAsDialog(CCadData& data) {
    const std::vector<CFileFormat> formats = GetSaveAsFormats(GetFormatTable());
    // The dialog counts its types from 1, so index 8 means formats[7]. Zero or an index past the
    // end falls back to the first format, which requires the list not to be empty.
    const auto format_at = [&formats](UINT index) -> const CFileFormat& {
        return formats[index >= 1 && index <= formats.size() ? index - 1 : 0];
    };
    CDlgFileSave dialog;
    for (const CFileFormat& format : formats) dialog.AddFileType(format.description, L"*." + format.extension);
    dialog.SetFolder(GetDirectoryPart(data.GetFilePath()));
    dialog.SetFileName(GetFileNamePart(data.GetFilePath(), false));
    // The typed extension must be the format's exactly; "plan.DXF" becomes "plan.DXF.dxf".
    dialog.SetNamingRule([&format_at](const std::wstring& chosen, UINT index) {
        // The extension is appended, never substituted: "plan.dwg" saved as a dxf type becomes
        // "plan.dwg.dxf".
        const std::wstring& extension = format_at(index).extension;
        return GetFileExtension(chosen) == extension ? chosen : chosen + L"." + extension;
    });
    dialog.DoModal(UiRegistry::Instance().GetTopWindow());
    const std::wstring& path = dialog.GetPath();
    // An empty path is how a celled dialog shows here; the drawing has not been touched at this
    // point.
    if (path.empty()) return kSaveCancelled;
    // Looked up the same way as in the naming rule, so the extension added and the format written
    // agree.
    const CFileFormat& format = format_at(dialog.GetFilterIndex());
    bool saved = data.SaveAsNewFile(path, static_cast<OdDb::SaveType>(format.save_type),
                                    static_cast<OdDb::DwgVersion>(format.version));
    return saved ? kSaveDone : kSaveFailed;
}
