/*
 * Looks up code pages by number or DXF name and converts text between wide strings and code-page
 * bytes. Both classes resolve the number to a charset name once, when built, and open a converter
 * in a call only if the text goes beyond ASCII. Unknown pages fall back to the default, and what
 * cannot be converted is escaped or replaced, so neither direction reports a failed conversion.
 */
#include "platform/drawingsdk/io/dwg/container/code_page.h"

#include <cstdio>
#include <cstring>

#include "platform/drawingsdk/rx/code_page.h"

namespace dwgio {
namespace {

constexpr std::uint16_t kDefaultCodePage = 30;  // ANSI_1252

// The default entry is dereferenced unchecked, so the table must keep a page numbered 30.
const OdCodePage& Find(std::uint16_t number) {
    const OdCodePage* page = odCodePageOfNumber(number);
    return page ? *page : *odCodePageOfNumber(kDefaultCodePage);
}

}  // namespace

const char* CodePageName(std::uint16_t number) { return Find(number).dxfName; }

std::uint16_t CodePageNumber(std::string_view dxfName) {
    const OdCodePage* page = odCodePageOfName(dxfName);
    return page ? page->number : kDefaultCodePage;
}

CodePageEncoder::CodePageEncoder(std::uint16_t number) : charset_(Find(number).charset) {}

std::string CodePageEncoder::Encode(std::wstring_view text) const {
    std::string out;
    bool ascii = true;
    for (wchar_t ch : text) ascii = ascii && static_cast<std::uint32_t>(ch) < 0x80;
    if (ascii) {
        out.assign(text.begin(), text.end());
        return out;
    }
    OdCharsetConverter converter("WCHAR_T", charset_.c_str());
    for (wchar_t ch : text) {
        if (static_cast<std::uint32_t>(ch) < 0x80) {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        // Converting one character at a time confines a failure to that character: U+0416, if the
        // page lacks it, becomes \U+0416.
        if (!converter.convert(std::string_view(reinterpret_cast<const char*>(&ch), sizeof ch), out)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(ch) & 0xFFFFF);
            out += escape;
        }
    }
    return out;
}

CodePageDecoder::CodePageDecoder(std::uint16_t number) : charset_(Find(number).charset) {}

std::wstring CodePageDecoder::Decode(const std::string& bytes) const {
    std::wstring out;
    bool ascii = true;
    for (unsigned char ch : bytes) {
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        out.assign(bytes.begin(), bytes.end());
        return out;
    }
    OdCharsetConverter converter(charset_.c_str(), "WCHAR_T");
    if (!converter) {
        // With no converter for the charset, ASCII is still kept and each other byte gives one
        // U+FFFD.
        for (unsigned char ch : bytes) out.push_back(ch < 0x80 ? static_cast<wchar_t>(ch) : L'\xFFFD');
        return out;
    }
    // An undecodable byte becomes U+FFFD; reading goes on.
    static constexpr wchar_t kReplacement = L'\xFFFD';
    std::string wide;
    converter.convertReplacing(
        bytes, std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement), wide);
    // The converter delivers raw bytes of wchar_t units, hence the division.
    out.resize(wide.size() / sizeof(wchar_t));
    std::memcpy(out.data(), wide.data(), out.size() * sizeof(wchar_t));
    return out;
}

}  // namespace dwgio
