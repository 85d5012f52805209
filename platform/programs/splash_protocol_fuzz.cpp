// libFuzzer entry: the bytes after the first are what the viewer sends the splash; the first
// byte sets the size of the reads they arrive in. Read so or all at once, they give the same
// commands, and no state is longer than a line may be.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/programs/splash_protocol.h"

namespace {

using velmora::programs::SplashCommand;

bool Same(const std::vector<SplashCommand>& a, const std::vector<SplashCommand>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].progress != b[i].progress || a[i].state != b[i].state) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t readSize = data[0] % 64 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<SplashCommand> whole = velmora::programs::SplashLineReader().Feed(bytes);
    velmora::programs::SplashLineReader reader;
    std::vector<SplashCommand> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += readSize) {
        for (auto& command : reader.Feed(bytes.substr(at, readSize))) pieces.push_back(std::move(command));
    }
    if (!Same(whole, pieces)) std::abort();
    for (const SplashCommand& command : whole) {
        if (command.state.size() > velmora::programs::kSplashLineLimit) std::abort();
        if (command.progress < 0 || command.progress > 100) std::abort();
    }
    return 0;
}
