/*
 * Reads whole GBK and UTF-16LE files into wide text or a caller's buffer, and compares two files
 * byte by byte. The readers load the raw bytes through one helper and leave decoding to the text
 * conversions. The comparison streams both files in blocks instead of loading them.
 */
#include "foundation/text_files.h"

#include "foundation/file_read_write_bytes.h"
#include "foundation/native_path.h"
#include "foundation/path_queries.h"
#include "foundation/text_conversion.h"

#include <cstring>
#include <cwchar>
#include <fstream>
#include <string_view>

namespace {

// The view only borrows the bytes ReadAll returned, so the caller supplies the reader and keeps it
// alive while using them.
bool ReadFileBytes(const std::wstring& path, std::string_view& bytes, CFileReadWriteBytes& reader) {
    const char* data = reader.ReadAll(path);
    if (!data) return false;
    bytes = std::string_view(data, static_cast<std::size_t>(reader.GetSize()));
    return true;
}

}  // namespace

bool ReadTextFileChs(const std::wstring& path, std::wstring& text) {
    CFileReadWriteBytes reader;
    std::string_view bytes;
    if (path.empty() || !ReadFileBytes(path, bytes, reader)) return false;
    return Acsi2WideByte(bytes, text);
}

bool ReadTextFileChsToBuffer(const std::wstring& path, char16_t* destination, std::size_t destinationBytes) {
    const std::int64_t size = GetFileSize64(path);
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // one.
    if (!destination || size < 0 || static_cast<std::uint64_t>(size) >= destinationBytes) return false;
    std::wstring text;
    if (!ReadTextFileChs(path, text)) return false;
    const std::string units = WToUtf16Le(text);
    // Decoding can enlarge the text: seven GBK bytes of "中文 ok" become five units, or ten bytes.
    // The copy comes after this check, so a refused call leaves the destination untouched.
    if (units.size() > destinationBytes) return false;
    std::memcpy(destination, units.data(), units.size());
    return true;
}

bool ReadUtf16File(const std::wstring& path, std::wstring& text) {
    // Cleared first, so a failed read leaves empty text and not the caller's old value.
    text.clear();
    CFileReadWriteBytes reader;
    std::string_view bytes;
    if (!ReadFileBytes(path, bytes, reader)) return false;
    text = Utf16LeToW(bytes);
    text.resize(std::wcslen(text.c_str()));
    return true;
}

bool SameFileContent(const std::wstring& first, const std::wstring& second) {
    if (!IsRegularFile(first) || !IsRegularFile(second)) return false;
    if (GetFileSize64(first) != GetFileSize64(second)) return false;
    std::ifstream a(NativeFsPath(first), std::ios::binary);
    std::ifstream b(NativeFsPath(second), std::ios::binary);
    if (!a || !b) return false;
    char chunkA[65536];
    char chunkB[65536];
    while (a && b) {
        a.read(chunkA, sizeof chunkA);
        b.read(chunkB, sizeof chunkB);
        // Comparing the counts first keeps memcmp within bytes that both reads delivered. A short
        // last block sets eof and ends the loop after it has been compared.
        if (a.gcount() != b.gcount() || std::memcmp(chunkA, chunkB, static_cast<std::size_t>(a.gcount())) != 0) {
            return false;
        }
    }
    // Reaching the end of both files means equality; a stream that stopped on a read error does
    // not.
    return a.eof() && b.eof();
}
