/*
 * Reads the arguments as name and value pairs, then checks pipe, process id and folder in that
 * order, so `error` names the first one that fails.
 */
#include "platform/programs/splash/splash_options.h"

#include "platform/programs/process_id.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"

namespace velmora::programs {

std::optional<SplashOptions> ParseSplashOptions(const std::vector<std::string>& arguments, std::string& error) {
    std::optional<std::string> pipe, pid, folder;
    // Unknown names are skipped together with their values, a repeated name takes the last value,
    // and a final name without a value is ignored.
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        if (name == "--pipename") pipe = arguments[i + 1];
        else if (name == "--pid") pid = arguments[i + 1];
        else if (name == "--resoure_dir") folder = arguments[i + 1];
    }
    if (!pipe || pipe->empty()) {
        error = "missing --pipename";
        return std::nullopt;
    }
    SplashOptions options;
    options.pipeName = win32::Utf8ToWide(*pipe);
    // An absent id and a malformed one both end up empty and share one message.
    const std::optional<pid_t> viewer = pid ? ParseProcessId(*pid) : std::nullopt;
    if (!viewer) {
        error = "missing or malformed --pid";
        return std::nullopt;
    }
    options.viewerPid = *viewer;
    if (!folder || folder->empty()) {
        error = "missing --resoure_dir";
        return std::nullopt;
    }
    // "/r" stays as it is, while "loading_uires" is placed under the program folder.
    options.resourceFolder = folder->front() == '/' ? *folder : win32::ProgramFolder() + "/" + *folder;
    return options;
}

}  // namespace velmora::programs
