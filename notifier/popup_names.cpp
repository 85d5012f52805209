#include "notifier/popup_names.h"

std::wstring GetPathStem(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return {};
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return path.substr(slash + 1);
    if (dot < slash) return {};
    std::wstring stem = path.substr(slash + 1, dot - slash - 1);
    // "." and ".." name a folder relative to another, never a program.
    if (stem.find_first_not_of(L'.') == std::wstring::npos) return {};
    return stem;
}

std::wstring FileNameAfterLastSlash(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
}

std::wstring PopupInstanceName(const std::wstring& programPath) {
    const size_t slash = programPath.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : programPath.substr(0, slash);
    return GetPathStem(folder) + L"CadServerTip";
}
