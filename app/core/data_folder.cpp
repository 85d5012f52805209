#include "app/core/data_folder.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "foundation/folders.h"
#include "foundation/sys_special_folder.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr wchar_t kDataFolderName[] = L"Velmora/";

std::mutex noticeMutex;
std::wstring pendingNotice;
std::wstring noticedFolder;  // the fallback already announced, so a notice is given once

void NoteFallback(const std::wstring& wanted, const std::wstring& used, bool usable) {
    std::lock_guard lock(noticeMutex);
    if (noticedFolder == used) return;
    noticedFolder = used;
    const std::wstring wantedText = wanted.empty() ? L"（系统未提供公共数据文件夹）" : wanted;
    pendingNotice = usable ? L"无法创建数据文件夹 " + wantedText + L"，设置和阅读记录将保存在 " + used
                           : L"无法创建数据文件夹 " + wantedText + L" 和 " + used + L"，设置和阅读记录将无法保存。";
    std::fprintf(stderr, "Velmora: %s\n", velmora::win32::WideToUtf8(pendingNotice).c_str());
}

}  // namespace

std::wstring GetCommonAppDataFolder() {
    std::wstring folder = GetCommonAppDataDir();
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    return folder;
}

std::wstring GetDataFolder() {
    const std::wstring common = GetCommonAppDataFolder();
    const std::wstring wanted = common.empty() ? std::wstring() : common + L"/" + kDataFolderName;
    if (!wanted.empty() && CreateDirectories(wanted)) return wanted;
    // Never a folder relative to the working folder or the drive's root: the user's own one.
    const std::wstring own = CSysSpecialFolder::GetAppDataDir();
    const std::wstring fallback = own.empty() ? wanted : own + kDataFolderName;
    NoteFallback(wanted, fallback, !fallback.empty() && CreateDirectories(fallback));
    return fallback;
}

std::wstring GetConfigIniPath() { return GetDataFolder() + L"config.ini"; }

std::wstring TakeDataFolderNotice() {
    std::lock_guard lock(noticeMutex);
    return std::exchange(pendingNotice, std::wstring());
}
