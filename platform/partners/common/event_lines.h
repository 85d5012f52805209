#pragma once
// Files of event lines the libraries keep in the data folder (what a user did, for the service):
// readable by the user alone (0600, also for a file an older version left open to others) and
// bounded: a line that would take the file past its bound first drops the older half of it.

#include <cstddef>
#include <string>

namespace velmora::partners {

// Appends `line` and a line end; false when the file cannot be written.
bool AppendEventLine(const std::string& path, const std::string& line, std::size_t maxBytes);

}  // namespace velmora::partners
