#include "foundation/file_replace.h"

#include "foundation/native_path.h"
#include "platform/win32/file_replace.h"

#include <cerrno>

bool ReplaceFileContents(const std::wstring& path, const void* data, std::size_t length) {
    const std::string native = NativePath(path);
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    return velmora::win32::ReplaceFileContents(native, data, length);
}
