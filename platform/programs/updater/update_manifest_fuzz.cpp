// libFuzzer entry: any bytes as the update service's manifest reply. A manifest taken is sound:
// an https address ending in a plain file name, a SHA-256 digest, a version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/programs/updater/update_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto manifest =
        velmora::programs::ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!manifest) return 0;
    if (manifest->version.empty() || manifest->url.rfind("https://", 0) != 0 || manifest->sha256.size() != 64 ||
        manifest->fileName.empty() || manifest->fileName.find('/') != std::string::npos) {
        std::abort();
    }
    return 0;
}
