#pragma once
// The user's folders on Linux: home, the XDG base and user folders, and the private runtime
// folder where named kernel objects (mutexes, pipes, window sockets) live. Paths are UTF-8,
// absolute, without a trailing slash; they are read from the environment on every call so a
// test environment takes effect at once.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::win32 {

std::string HomeFolder();

enum class XdgBase { Data, Config, Cache };
std::string XdgBaseFolder(XdgBase base);

// A folder of user-dirs.dirs: "DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "VIDEOS".
// The variable XDG_<NAME>_DIR wins, then $XDG_CONFIG_HOME/user-dirs.dirs, then $HOME/<fallback>.
std::string XdgUserFolder(std::string_view name, std::string_view fallback);

// $TMPDIR when it is an absolute path, else /tmp.
std::string TempFolder();

// A subfolder of the private runtime folder ($XDG_RUNTIME_DIR/velmora, or /tmp/velmora-UID),
// created with mode 0700 when missing. Empty (errno set) when the folder is missing and cannot be
// made, or belongs to another user or is open to others.
std::string RuntimeSubfolder(std::string_view name);

// A kernel-object name turned into a safe file name: '/', '%', control characters and a
// leading '.' are written as %XX, everything else is UTF-8.
std::string ObjectFileName(std::wstring_view name);

}  // namespace velmora::win32
