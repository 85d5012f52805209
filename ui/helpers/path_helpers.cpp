/*
 * Clears matching files out of a folder and copies paths into fixed buffers, reporting trouble
 * through return values; the two functions share no state.
 */
#include "ui/helpers/path_helpers.h"

#include <cwchar>
#include <filesystem>
#include <system_error>

#include "foundation/text_conversion.h"
#include "platform/win32/kernel_types.h"

int DeleteMagickTempFiles(const std::wstring& folder) {
    std::error_code error;
    int deleted = 0;
    for (std::filesystem::directory_iterator it(W2Utf8(folder), error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) || !it->path().filename().string().starts_with("magick-")) continue;
        if (std::filesystem::remove(it->path(), error)) ++deleted;
    }
    return deleted;
}

bool CopyToPathBuffer(wchar_t* destination, const wchar_t* source) {
    if (!destination) return false;
    // Emptied first, so the failures below leave a terminated string.
    destination[0] = L'\0';
    if (!source) return false;
    const std::size_t length = std::wcslen(source);
    // The terminator needs a place too: with MAX_PATH at 260, 259 characters is the longest path
    // copied.
    if (length >= MAX_PATH) return false;
    std::wmemcpy(destination, source, length + 1);
    return true;
}
