/*
 * Converts between wide paths and the UTF-8 names used on disk.
 */
#include "foundation/native_path.h"

#include "foundation/text_conversion.h"

std::string NativePath(const std::wstring& path) {
    // C file calls stop at a NUL, so "a", NUL, "b" would otherwise open "a".
    if (path.find(L'\0') != std::wstring::npos) return {};
    return W2Utf8(path);
}

std::filesystem::path NativeFsPath(const std::wstring& path) { return NativePath(path); }

std::wstring WidePath(const std::string& native) { return Utf82W(native); }

std::wstring WidePath(const std::filesystem::path& native) { return Utf82W(native.native()); }
