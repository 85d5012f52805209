#pragma once
// Code pages of drawings: the one table of DWG code-page numbers, DXF names and iconv charsets,
// and the iconv converters every reader and writer of the kernel borrows from one shared cache.

#include <cstdint>
#include <string>
#include <string_view>

struct OdCodePage {
    std::uint16_t number;  // as DWG files store it
    const char* dxfName;   // as $DWGCODEPAGE names it ("ANSI_1252")
    const char* charset;   // iconv's name
};

// Null for a number or name the table lacks; names compare case-insensitively.
const OdCodePage* odCodePageOfNumber(std::uint16_t number);
const OdCodePage* odCodePageOfName(std::string_view dxfName);

// The iconv charset of a $DWGCODEPAGE name: the table's, "CPnnn" for other "DOSnnn" names,
// "UTF-8" for UTF-8, "" when unknown.
std::string odCharsetOfCodePageName(std::string_view dxfName);

// The charset of the double-byte code page n (1 to 5) of a \M+nXXXX escape, null for others.
const char* odDoubleByteCharset(int n);

// An iconv converter borrowed from the shared cache for as long as this object lives; one
// thread at a time uses it. Converters are opened once per pair of charsets and thread in use.
class OdCharsetConverter {
public:
    OdCharsetConverter(const char* from, const char* to);
    ~OdCharsetConverter();
    OdCharsetConverter(const OdCharsetConverter&) = delete;
    OdCharsetConverter& operator=(const OdCharsetConverter&) = delete;

    // False when iconv knows one of the charsets not.
    explicit operator bool() const { return handle_ != nullptr; }

    // Appends all of `in`, converted; false (and out as it was) when any of it does not convert.
    bool convert(std::string_view in, std::string& out);

    // Appends `in` converted, each byte that does not convert replaced by `replacement` (already
    // in the target charset).
    void convertReplacing(std::string_view in, std::string_view replacement, std::string& out);

private:
    std::string key_;
    void* handle_ = nullptr;
};
