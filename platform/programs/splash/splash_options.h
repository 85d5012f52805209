#pragma once
// The splash's command line: --pipename NAME --pid N --resoure_dir FOLDER (spelt so, as the
// viewer writes it). A relative resource folder lies in the program folder.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::programs {

struct SplashOptions {
    std::wstring pipeName;
    pid_t viewerPid = 0;
    std::string resourceFolder;
};

// Nullopt, with the reason in `error`, when an option is missing or malformed.
std::optional<SplashOptions> ParseSplashOptions(const std::vector<std::string>& arguments, std::string& error);

}  // namespace velmora::programs
