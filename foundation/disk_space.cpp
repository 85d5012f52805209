#include "foundation/disk_space.h"

#include "foundation/format.h"
#include "foundation/path_parts.h"
#include "foundation/path_queries.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"

bool GetDiskSpace(const std::wstring& path, std::uint64_t& freeBytes, std::uint64_t& totalBytes, std::wstring& error) {
    error.clear();
    freeBytes = 0;
    totalBytes = 0;
    if (path.empty() || path.front() != L'/') {
        error = FormatWString(L"Err:%s,路径非法,%s", L"GetDiskSpace", path);
        return false;
    }
    std::wstring folder = path;
    while (!IsDirectory(folder) && RemoveLastComponent(folder)) {}
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, nullptr)) {
        error =
            FormatWString(L"Err:%s,无法获取磁盘容量,%s,%d", L"GetDiskSpace", folder, static_cast<int>(GetLastError()));
        return false;
    }
    freeBytes = available.QuadPart;
    totalBytes = total.QuadPart;
    return true;
}

bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error) {
    ratio = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    if (!GetDiskSpace(path, freeBytes, totalBytes, error)) return false;
    ratio =
        totalBytes == 0 ? 0.0f : static_cast<float>(static_cast<double>(freeBytes) / static_cast<double>(totalBytes));
    return true;
}

bool HasDiskSpace(const std::wstring& path, std::uint64_t neededBytes, std::uint64_t reserveBytes) {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
    std::wstring error;
    if (!GetDiskSpace(path, freeBytes, totalBytes, error)) return false;
    return neededBytes <= freeBytes && reserveBytes <= freeBytes - neededBytes;
}
