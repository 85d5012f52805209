#pragma once
// Cursors by name: the system's shapes ("arrow", "hand", "ibeam", ...) and the program's own
// from its CURSOR resources (cursor files holding 32-bit pictures). Each is made once.

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/win32/cursor.h"

namespace SOUI {

class SApplication;

class SCursorLoader {
public:
    explicit SCursorLoader(const SApplication& app) : app_(app) {}
    // Null for the empty name and for a name that is neither a system shape nor a resource
    // holding a cursor picture.
    HCURSOR Load(std::wstring_view name);

private:
    const SApplication& app_;
    std::mutex mutex_;
    std::map<std::wstring, HCURSOR, std::less<>> loaded_;
};

// The picture of the first image of a cursor file; false when the bytes are not a cursor file
// with a 32-bit picture.
bool DecodeCursorFile(const std::string& bytes, velmora::win32::detail::CursorImage* image);

}  // namespace SOUI
