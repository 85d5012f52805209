#pragma once
// A drawing written at test time that is large enough for its reading to take a while.

#include <filesystem>

namespace velmora::testing {

// Writes a DXF file of `lines` lines side by side on layer 0 (line i from (i, 0) to (i, 5)); a
// few hundred thousand take a noticeable time to read.
void WriteManyLinesDxf(const std::filesystem::path& path, int lines);

}  // namespace velmora::testing
