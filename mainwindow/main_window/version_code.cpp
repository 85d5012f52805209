#include "mainwindow/main_window/version_code.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Each dot-separated part's digits without leading zeros; nullopt unless every part is digits.
std::optional<std::vector<std::wstring>> Parts(const std::wstring& version) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find(L'.', start);
        std::wstring part = version.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        if (part.empty() || part.find_first_not_of(L"0123456789") != std::wstring::npos) return std::nullopt;
        part.erase(0, std::min(part.find_first_not_of(L'0'), part.size() - 1));
        parts.push_back(std::move(part));
        if (dot == std::wstring::npos) return parts;
        start = dot + 1;
    }
}

// Compares two digit strings without leading zeros as numbers of any length.
int CompareNumbers(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

bool IsNewerVersion(const std::wstring& latest, const std::wstring& current) {
    const auto newer = Parts(latest);
    const auto ours = Parts(current);
    if (!newer || !ours) return false;
    const std::size_t count = std::max(newer->size(), ours->size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::wstring a = i < newer->size() ? (*newer)[i] : L"0";
        const std::wstring b = i < ours->size() ? (*ours)[i] : L"0";
        if (const int order = CompareNumbers(a, b); order != 0) return order > 0;
    }
    return false;
}
