#include "foundation/system_utilities.h"

#include "foundation/folders.h"
#include "foundation/path_parts.h"
#include "foundation/path_queries.h"

std::wstring GetContainingFolder(const std::wstring& path) {
    std::wstring folder = path;
    RemoveLastComponent(folder);
    return folder;
}

bool CreateFolderTree(const std::wstring& path) {
    CreateDirectories(path);
    return PathExists(path);
}
