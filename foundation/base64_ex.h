#pragma once
// Base64 of bytes, texts and files (RFC 4648 alphabet with '=' padding, no line breaks).
// Decoding accepts CR and LF between groups of four and reports anything else that is not
// Base64: the result is then empty and GetErr says what was wrong.

#include "foundation/text_buffer.h"

#include <cstddef>
#include <string>

class CBase64Ex {
public:
    CBase64Ex() = default;
    virtual ~CBase64Ex() = default;
    CBase64Ex(const CBase64Ex&) = delete;
    CBase64Ex& operator=(const CBase64Ex&) = delete;

    std::string Encode(const void* bytes, std::size_t length);
    std::wstring EncodeBytesW(const void* bytes, std::size_t length);
    // The Base64 of the text's UTF-8 bytes.
    std::wstring EncodeW(const std::wstring& text);
    // The Base64 of a file's bytes; empty with an error text when it cannot be read or is empty.
    std::wstring EncodeFile(const std::wstring& path);

    std::string Decode(const char* characters, std::size_t length);
    // The decoded bytes read as UTF-8.
    std::wstring DecodeBytesW(const char* characters, std::size_t length);
    std::wstring DecodeW(const std::wstring& text);
    // Writes the decoded bytes as they are, replacing the file; false when nothing was decoded
    // or the write failed.
    bool DecodeToFile(const std::wstring& text, const std::wstring& path);

    // The last failure's text; empty until something fails.
    const wchar_t* GetErr() const { return err_.Data(); }

private:
    CTextBufferW err_{260};
};
