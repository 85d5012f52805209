#pragma once
// The files named by a dropped "text/uri-list": one URI a line (CR LF or LF), lines starting with
// '#' are comments. Only file URIs of this machine ("file:///path", "file://localhost/path")
// name files; their escapes (%XX) give the name's bytes, which Utf8ToWide keeps whatever they
// are. A URI that escapes a NUL or a '/', or holds a control character, names no file.

#include <string>
#include <string_view>
#include <vector>

namespace velmora::win32 {

// A list longer than this is refused whole: no drop of files the viewer could open comes near it.
inline constexpr std::size_t kUriListLimit = 16 * 1024 * 1024;

std::vector<std::wstring> FilesOfUriList(std::string_view list);

}  // namespace velmora::win32
