#pragma once
// Handing a web address or a folder to the desktop (xdg-open), started without a shell and
// not waited for.

#include <string>

namespace velmora::partners {

// Only http and https addresses; false for anything else or when xdg-open cannot start.
bool OpenWebAddress(const std::string& url);
// Only an existing folder.
bool OpenFolder(const std::string& folder);

}  // namespace velmora::partners
