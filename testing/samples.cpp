#include "samples.h"

#include <cstdlib>
#include <stdexcept>

namespace velmora::testing {

std::filesystem::path SamplesDir(const std::filesystem::path& subfolder) {
    const char* overridden = std::getenv("VELMORA_SAMPLES");
    std::filesystem::path dir = overridden && *overridden ? overridden : VELMORA_SAMPLES_DIR;
    if (!subfolder.empty()) dir /= subfolder;
    if (!std::filesystem::is_directory(dir)) {
        throw std::runtime_error("sample drawings not found at " + dir.string() +
                                 " (set VELMORA_SAMPLES to the samples folder)");
    }
    return dir;
}

std::filesystem::path SourceTree() { return VELMORA_SOURCE_DIR; }

}  // namespace velmora::testing
