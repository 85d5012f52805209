#pragma once
// Where the sample drawings and fixtures tests read are (read only). VELMORA_SAMPLES in the environment
// overrides the folder the build was configured with.

#include <filesystem>

namespace velmora::testing {

// The samples folder, or its subfolder; throws std::runtime_error naming the folder looked for
// when it is missing, so a test that needs samples fails with a clear message.
std::filesystem::path SamplesDir(const std::filesystem::path& subfolder = {});

// The source tree the tests were built from, for fixtures kept beside their tests. Taken from the
// build rather than __FILE__, which a compiler cache may have made relative.
std::filesystem::path SourceTree();

}  // namespace velmora::testing
