#pragma once
// Decoded objects leave the DWG decoder as DXF groups of the field tables' own vocabulary, in
// the binary DXF encoding (two-byte code, then the value in the width the code's range has).
// The DXF reader then fills the database through the one field table per class.

#include <cstdint>
#include <string>
#include <string_view>

namespace dwgio {

enum class DxfValueKind : std::uint8_t { String, Double, Int16, Int32, Int64, Bool, Binary };
DxfValueKind DxfKindOfCode(int code);

class DxfGroupWriter {
public:
    explicit DxfGroupWriter(std::string& out) : out_(out) {}

    void text(int code, std::wstring_view value);
    void ascii(int code, std::string_view value);
    void real(int code, double value);
    void integer(int code, std::int64_t value);  // written in the width of the code's range
    void handle(int code, std::uint64_t value);
    void binary(int code, const std::uint8_t* data, std::size_t size);
    void point(int code, double x, double y, double z) {
        real(code, x);
        real(code + 10, y);
        real(code + 20, z);
    }
    void point2(int code, double x, double y) {
        real(code, x);
        real(code + 10, y);
    }

    std::string& buffer() { return out_; }

private:
    void code(int code);
    // Room for a string group of `length` bytes, its code and its end written; returns its text.
    char* placeString(int code, std::size_t length);
    template <class Char>
    void shortString(int code, const Char* value, std::size_t length);
    std::string& out_;
};

// The binary DXF file signature.
extern const char kBinaryDxfSentinel[22];

// Renders binary DXF groups as ASCII DXF lines (for tests and debugging).
std::string BinaryDxfToAscii(std::string_view binary);

}  // namespace dwgio
