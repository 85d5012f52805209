#include "platform/programs/updater_launch.h"

#include "platform/win32/program_folder.h"

namespace velmora::programs {

std::string UpdaterProgramPath() { return win32::ProgramFolder() + "/QmUp"; }

std::optional<std::wstring> UpdaterParameters(const std::map<std::wstring, std::wstring>& options) {
    std::wstring parameters;
    for (const auto& [key, value] : options) {
        for (wchar_t c : key + value) {
            if (c == L'"' || c < 0x20 || c == 0x7f) return std::nullopt;
        }
        if (!parameters.empty()) parameters += L' ';
        parameters += key + L"=\"" + value + L"\"";
    }
    return parameters;
}

}  // namespace velmora::programs
