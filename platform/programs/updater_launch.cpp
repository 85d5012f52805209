/*
 * Gives the updater's path and turns an option map into one parameter string, or into nothing when
 * a character would break the quoting.
 */
#include "platform/programs/updater_launch.h"

#include "platform/win32/program_folder.h"

namespace velmora::programs {

std::string UpdaterProgramPath() { return win32::ProgramFolder() + "/QmUp"; }

std::optional<std::wstring> UpdaterParameters(const std::map<std::wstring, std::wstring>& options) {
    std::wstring parameters;
    for (const auto& [key, value] : options) {
        // The key is checked too, as it is written outside the quotes.
        for (wchar_t c : key + value) {
            if (c == L'"' || c < 0x20 || c == 0x7f) return std::nullopt;
        }
        if (!parameters.empty()) parameters += L' ';
        // Backslashes before the closing quote would escape it: doubled, they read back whole.
        const std::size_t kept = value.find_last_not_of(L'\\');
        // A value of backslashes only has them all doubled: two become four.
        const std::size_t trailing = kept == std::wstring::npos ? value.size() : value.size() - kept - 1;
        parameters += key + L"=\"" + value + std::wstring(trailing, L'\\') + L"\"";
    }
    return parameters;
}

}  // namespace velmora::programs
