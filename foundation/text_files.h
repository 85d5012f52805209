#pragma once
// Whole text files in the encodings the system stores: GBK (code page 936) and UTF-16LE.

#include <cstddef>
#include <string>

// Reads a GBK text file; bytes that are not GBK become U+FFFD. False when it cannot be read.
bool ReadTextFileChs(const std::wstring& path, std::wstring& text);
// The same text as UTF-16 code units copied into the destination (no terminator); false when the
// file is not smaller than the destination or its text does not fit.
bool ReadTextFileChsToBuffer(const std::wstring& path, char16_t* destination, std::size_t destinationBytes);
// Reads a UTF-16LE file as a NUL-terminated text: it ends at the first NUL character. A
// byte-order mark stays in the text; an incomplete last unit becomes U+FFFD.
bool ReadUtf16File(const std::wstring& path, std::wstring& text);
// Both are files and hold the same bytes.
bool SameFileContent(const std::wstring& first, const std::wstring& second);
