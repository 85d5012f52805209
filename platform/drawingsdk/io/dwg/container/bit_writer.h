#pragma once
// Writes the bit-packed codes of a DWG stream, the inverse of DwgBitReader: bits most significant
// first, multi-byte raw values little endian, each bit code in its shortest form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

// Turns wide text into the drawing's code page (text before AC1021).
class TextEncoder {
public:
    virtual ~TextEncoder() = default;
    virtual std::string Encode(std::wstring_view text) const = 0;
};

class DwgBitWriter {
public:
    explicit DwgBitWriter(DwgVersion version = DwgVersion::R2000) : version_(version) {}

    DwgVersion version() const { return version_; }
    void setTextEncoder(const TextEncoder* encoder) { encoder_ = encoder; }
    const TextEncoder* textEncoder() const { return encoder_; }

    std::size_t position() const { return bits_; }  // in bits
    // The bytes written, the last one padded with zero bits.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> release() { return std::move(bytes_); }
    void alignToByte() { bits_ = bytes_.size() * 8; }

    void bits(std::uint32_t value, unsigned count);  // count <= 32
    // Appends the first `count` bits of another writer's output.
    void append(const DwgBitWriter& other, std::size_t count);
    void append(const DwgBitWriter& other) { append(other, other.position()); }
    // Overwrites a raw long written earlier (for sizes known only later).
    void patchRL(std::size_t bitPosition, std::uint32_t value);

    void B(bool v) { bits(v ? 1 : 0, 1); }
    void BB(unsigned v) { bits(v & 3, 2); }
    void B3(unsigned v);
    void RC(std::uint8_t v) { bits(v, 8); }
    void RS(std::int16_t v);
    void RL(std::int32_t v);
    void RLL(std::uint64_t v);
    void RD(double v);
    void BS(std::int16_t v);
    void BL(std::int32_t v);
    void BLL(std::uint64_t v);
    void BD(double v);
    void DD(double v, double defaultValue);
    void BT(double thickness);
    void BE(const DwgPoint3& extrusion);
    void MC(std::int64_t v);
    void UMC(std::uint64_t v);
    void MS(std::uint32_t v);
    void OT(std::uint16_t type);
    // A handle reference with its code; the value is stored in as few bytes as it needs.
    void H(std::uint8_t code, std::uint64_t value);
    void RD2(const DwgPoint2& p) {
        RD(p.x);
        RD(p.y);
    }
    void RD3(const DwgPoint3& p) {
        RD(p.x);
        RD(p.y);
        RD(p.z);
    }
    void BD2(const DwgPoint2& p) {
        BD(p.x);
        BD(p.y);
    }
    void BD3(const DwgPoint3& p) {
        BD(p.x);
        BD(p.y);
        BD(p.z);
    }
    void DD2(const DwgPoint2& p, const DwgPoint2& d) {
        DD(p.x, d.x);
        DD(p.y, d.y);
    }
    // A table colour; its names go to `texts`, the string stream from AC1021 on.
    void CMC(const DwgColor& c, DwgBitWriter& texts);
    void ENC(const DwgColor& c);
    // Text in this stream's form: code-page bytes before AC1021, UTF-16 after.
    void TV(std::wstring_view text);
    void TU(std::wstring_view text);
    void rawBytes(const void* data, std::size_t count);

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t bits_ = 0;
    DwgVersion version_;
    const TextEncoder* encoder_ = nullptr;
};

// The raw colour word of a table or entity colour: method byte in the top 8 bits.
std::uint32_t ColorWord(std::int16_t index, bool trueColor, std::uint32_t rgb);

// Wide text as UTF-16 code units (characters beyond the basic plane as surrogate pairs).
std::vector<std::uint16_t> Utf16FromWide(std::wstring_view text);

}  // namespace dwgio
