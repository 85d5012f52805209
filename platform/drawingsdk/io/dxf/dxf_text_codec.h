#pragma once
// Text in DXF files: the file's code page before AC1021 (UTF-8 after), \U+XXXX and \M+NXXXX
// escapes when reading, and escapes for what the target encoding lacks when writing.

#include <iconv.h>

#include <string>
#include <string_view>

class DxfTextDecoder {
public:
    DxfTextDecoder() = default;
    ~DxfTextDecoder();
    DxfTextDecoder(const DxfTextDecoder&) = delete;
    DxfTextDecoder& operator=(const DxfTextDecoder&) = delete;

    // "ANSI_1252", "ANSI_936", ... for files before AC1021; UTF-8 otherwise.
    void setCodePage(std::string_view dwgCodePage);
    void setUtf8() {
        closeConverter();
        utf8_ = true;
    }

    // The raw text as UTF-8 in out (views into raw are returned unchanged when nothing needs
    // decoding, so the common ASCII case copies nothing).
    std::string_view decode(std::string_view raw, std::string& out);

private:
    void closeConverter();
    void convert(std::string_view raw, std::string& out);
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
    bool utf8_ = false;
};

// The iconv name of a DXF code page name, "" when unknown.
std::string dxfIconvName(std::string_view dwgCodePage);

// Writes text for a file before AC1021: characters outside ASCII become \U+XXXX.
void dxfEscapeNonAscii(std::string_view utf8, std::string& out);
