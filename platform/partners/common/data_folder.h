#pragma once
// Where the partner libraries and sibling programs keep their files: the viewer's data folder
// (the folder "Velmora" in the user's XDG data folder), shared with the viewer's settings.

#include <string>

namespace velmora::partners {

// The data folder with a trailing '/', created when missing (a failure shows later, when a
// file in it cannot be written).
std::string DataFolder();
// A subfolder of the data folder with a trailing '/', created when missing.
std::string DataSubfolder(const std::string& name);
// The machine's id from /etc/machine-id (empty when unreadable).
std::string MachineId();
// What the libraries report as the machine code: the first 32 hex digits of the SHA-256 of the
// machine's id, which names the machine without giving its id away.
std::string MachineCode();

}  // namespace velmora::partners
