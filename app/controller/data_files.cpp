#include "app/controller/data_files.h"

#include "foundation/folders.h"
#include "foundation/sys_special_folder.h"

std::wstring DataFilePath(const std::wstring& name) {
    std::wstring folder = GetCommonAppDataDir();
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    folder += L"Velmora/";
    CreateDirectories(folder);
    return folder + name;
}
