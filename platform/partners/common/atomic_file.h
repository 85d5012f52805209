#pragma once
// Replacing a file safely: the new content goes to a temporary file in the same folder, is
// flushed to disk and renamed over the target, so readers see the old or the new file whole
// and a failed write leaves the old one.

#include <string>

namespace velmora::partners {

// False (the target unchanged) when any step fails.
bool WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace velmora::partners
