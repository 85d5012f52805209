/*
 * Moves, copies and deletes entries through std::filesystem, reporting failure as false instead of
 * throwing from those calls. Moves and copies share TransferFiles, which expands the source,
 * decides whether the target is a folder or a new name, and handles the entries one by one. A
 * failing entry does not stop the ones after it, so false can mean that part of the work was done.
 */
#include "foundation/shell_file_operations.h"

#include "foundation/folder_entries.h"
#include "foundation/native_path.h"
#include "foundation/path_forms.h"
#include "foundation/path_locations.h"
#include "foundation/path_parts.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// For "dir/plan.dwg" the parts are "dir/", "plan" and ".dwg", and the first candidate is "dir/plan
// (2).dwg", then "(3)" and so on until no entry has the name.
std::wstring FreeNameFor(const std::wstring& target) {
    const std::wstring folder = target.substr(0, target.size() - GetFileNamePart(target, true).size());
    const std::wstring stem = GetFileNamePart(target, false);
    const std::wstring extension = GetFileNamePart(target, true).substr(stem.size());
    for (int number = 2;; ++number) {
        std::wstring candidate = folder + stem + L" (" + std::to_wstring(number) + L")" + extension;
        if (!EntryExists(candidate)) return candidate;
    }
}

// A folder copied or moved into itself would never end.
bool IsInside(const std::wstring& inner, const std::wstring& outer) {
    std::wstring innerFull, outerFull;
    // A path that cannot be resolved counts as inside, so the transfer is refused when in doubt.
    // Equal paths count as inside too.
    if (!GetFullPath(inner, innerFull) || !GetFullPath(outer, outerFull)) return true;
    NormalizeDirPath(innerFull);
    NormalizeDirPath(outerFull);
    return innerFull.compare(0, outerFull.size(), outerFull) == 0;
}

bool CopyEntry(const fs::path& source, const fs::path& target, bool sourceIsFolder) {
    std::error_code error;
    if (sourceIsFolder) {
        fs::copy(source, target,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing,
                 error);
        return !error;
    }
    if (fs::is_symlink(fs::symlink_status(source, error))) {
        // copy_symlink fails on an existing target, so that is cleared first; only the result of
        // the copy is reported.
        fs::remove(target, error);
        fs::copy_symlink(source, target, error);
        return !error;
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    return !error;
}

bool MoveEntry(const fs::path& source, const fs::path& target, bool sourceIsFolder) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is not taken for a folder to
    // merge into.
    const bool mergeFolders = sourceIsFolder && fs::is_directory(fs::symlink_status(target, error));
    if (!mergeFolders) {
        fs::rename(source, target, error);
        if (!error) return true;
    }
    // Another volume, or a folder merged into an existing one: copy, then remove the source.
    if (!CopyEntry(source, target, sourceIsFolder)) return false;
    // Reached only after a complete copy; a failed one leaves the source in place.
    fs::remove_all(source, error);
    return !error;
}

bool TransferFiles(const std::wstring& from, const std::wstring& to, bool renameOnCollision, bool move) {
    std::wstring source = from;
    RemoveTrailingSeparator(source);
    const std::vector<std::wstring> sources = ExpandWildcardPath(source);
    if (sources.empty() || to.empty()) return false;
    const bool intoFolder = sources.size() > 1 || source != sources.front() || IsRealDirectory(to);
    std::error_code error;
    fs::create_directories(NativeFsPath(intoFolder ? to : GetDirOfPath(to)), error);

    bool ok = true;
    for (const std::wstring& source : sources) {
        std::wstring target = to;
        if (intoFolder) {
            EnsureTrailingSeparator(target);
            target += GetFileNamePart(source, true);
        }
        const bool sourceIsFolder = IsRealDirectory(source);
        // Tested before a free name is sought, so a folder transferred onto itself is refused even
        // with renaming on.
        if (sourceIsFolder && IsInside(target, source)) {
            ok = false;
            continue;
        }
        if (EntryExists(target) && renameOnCollision) target = FreeNameFor(target);
        const fs::path nativeSource = NativeFsPath(source);
        const fs::path nativeTarget = NativeFsPath(target);
        // The transfer stands left of &&, so it runs even when an earlier entry has failed.
        ok = (move ? MoveEntry(nativeSource, nativeTarget, sourceIsFolder)
                   : CopyEntry(nativeSource, nativeTarget, sourceIsFolder)) &&
             ok;
    }
    return ok;
}

}  // namespace

bool MoveFiles(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return TransferFiles(from, to, renameOnCollision, true);
}

bool CopyFiles(const std::wstring& from, const std::wstring& to, bool renameOnCollision) {
    return TransferFiles(from, to, renameOnCollision, false);
}

bool DeleteFiles(const std::wstring& path) {
    const std::vector<std::wstring> entries = ExpandWildcardPath(path);
    // A path or pattern that matches nothing is a failure.
    bool ok = !entries.empty();
    for (const std::wstring& entry : entries) {
        std::error_code error;
        fs::remove_all(NativeFsPath(entry), error);
        ok = ok && !error;
    }
    return ok;
}
