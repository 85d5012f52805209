#pragma once
// Text of drawings before AC1021 is stored in the drawing's code page.

#include <cstdint>
#include <string>

#include "platform/drawingsdk/io/dwg/bit_reader.h"

namespace dwgio {

// The DXF name of a DWG code-page number ("ANSI_1252"); "ANSI_1252" for unknown numbers.
const char* CodePageName(std::uint16_t number);

class CodePageDecoder : public TextDecoder {
public:
    explicit CodePageDecoder(std::uint16_t number);
    std::wstring Decode(const std::string& bytes) const override;

private:
    std::string charset_;  // iconv name
};

}  // namespace dwgio
