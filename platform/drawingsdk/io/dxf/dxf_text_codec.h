#pragma once
// Text in DXF files: the file's code page before AC1021 (UTF-8 after), \U+XXXX and \M+NXXXX
// escapes when reading, and escapes for what the target encoding lacks when writing.

#include <optional>
#include <string>
#include <string_view>

#include "platform/drawingsdk/rx/code_page.h"

class DxfTextDecoder {
public:
    DxfTextDecoder() = default;
    // A decoder of the same encoding, with a converter of its own (each thread needs one).
    DxfTextDecoder(const DxfTextDecoder& other) { *this = other; }
    DxfTextDecoder& operator=(const DxfTextDecoder& other);

    // "ANSI_1252", "ANSI_936", ... for files before AC1021; UTF-8 otherwise.
    void setCodePage(std::string_view dwgCodePage);
    void setUtf8() {
        converter_.reset();
        utf8_ = true;
    }

    // The raw text as UTF-8 in out (views into raw are returned unchanged when nothing needs
    // decoding, so the common ASCII case copies nothing).
    std::string_view decode(std::string_view raw, std::string& out);

private:
    void convert(std::string_view raw, std::string& out);
    std::optional<OdCharsetConverter> converter_;  // to UTF-8, for files in a code page
    std::string charset_;                           // the converter's source
    bool utf8_ = false;
};

// Writes text for a file before AC1021: characters outside ASCII become \U+XXXX.
void dxfEscapeNonAscii(std::string_view utf8, std::string& out);

// Control characters in a value of a text file, which has one value a line, go in caret
// notation ("^J" for a line feed, "^M" for a carriage return), which programs reading such
// files decode; the encoded text in out; the number of line breaks (CR LF counting once).
int dxfCaretEncode(std::string_view text, std::string& out);
