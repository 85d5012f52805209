#pragma once
// MD5 digests as 32 hex digits: lower case for a non-zero flag, upper case for 0.

#include <string>

std::string Md5HexOfText(const void* bytes, size_t length, int lowerCase);
std::string Md5HexOfCString(const char* text, int lowerCase);
// Digest of the text's code page 936 bytes.
std::wstring Md5HexOfWStr(const std::wstring& text, int lowerCase);
// 32 zero digits when the file cannot be read to its end.
std::wstring Md5HexOfFile(const std::wstring& path, int lowerCase);
