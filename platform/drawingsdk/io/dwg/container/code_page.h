#pragma once
// Text of drawings before AC1021 is stored in the drawing's code page.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"

namespace dwgio {

// The DXF name of a DWG code-page number ("ANSI_1252"); "ANSI_1252" for unknown numbers.
const char* CodePageName(std::uint16_t number);

// The DWG code-page number of a DXF name ("ANSI_1252" -> 30); 30 for unknown names.
std::uint16_t CodePageNumber(std::string_view dxfName);

// Characters the code page lacks are written as \U+XXXX, as the format escapes them.
class CodePageEncoder : public TextEncoder {
public:
    explicit CodePageEncoder(std::uint16_t number);
    std::string Encode(std::wstring_view text) const override;

private:
    std::string charset_;
};

class CodePageDecoder : public TextDecoder {
public:
    explicit CodePageDecoder(std::uint16_t number);
    std::wstring Decode(const std::string& bytes) const override;

private:
    std::string charset_;  // iconv name
};

}  // namespace dwgio
