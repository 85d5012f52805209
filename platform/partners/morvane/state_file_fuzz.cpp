// libFuzzer entry: any bytes as the account library's state file "morvane.json". A file that is
// read is written back whole after a change; one that is not is set aside, never overwritten.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/partners/common/bounded_json.h"
#include "platform/partners/morvane/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        const auto path = fs::temp_directory_path() / ("morvane_state_fuzz." + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    fs::remove(folder / "morvane.json.bad");
    std::ofstream(folder / "morvane.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    velmora::morvane::StateFile state;
    state.Open(folder.string() + "/");
    const bool setAside = fs::exists(folder / "morvane.json.bad");
    if (setAside == fs::exists(folder / "morvane.json")) std::abort();  // exactly one of them

    // A file within the bounds of a reply is also written back within the bounds of the file
    // (numbers may be spelt longer).
    if (size > velmora::partners::kReplyBounds.bytes) return 0;
    state.Set("fuzz_marker", 1);
    velmora::morvane::StateFile reread;
    reread.Open(folder.string() + "/");
    if (reread.Integer("fuzz_marker", 0) != 1 || fs::exists(folder / "morvane.json.bad") != setAside) std::abort();
    return 0;
}
