// libFuzzer entry: any bytes as the service's configuration reply. A reply taken as the
// configuration is kept in the state file, and the state file read back holds the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/partners/morvane/server_config.h"

namespace {

std::string ScratchFolder() {
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("morvane_reply_fuzz." + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::morvane;
    Context context;
    context.state.Open(ScratchFolder());
    ServerConfig config(context);
    const bool taken = config.Take(std::string_view(reinterpret_cast<const char*>(data), size));
    config.GetLatestVersion();
    config.GetValue(L"ForceUpdate");
    config.IsAdvertEnabled();

    StateFile reread;
    reread.Open(ScratchFolder());
    if (taken && reread.Value("server_config") != context.state.Value("server_config")) std::abort();
    if (std::filesystem::exists(ScratchFolder() + "morvane.json.bad")) std::abort();
    return 0;
}
