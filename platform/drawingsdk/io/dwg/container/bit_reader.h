#pragma once
// Reads the bit-packed codes of a DWG stream: raw and bit-coded numbers, modular numbers, handles,
// colours and text. Bits come most significant first; multi-byte raw values are little endian.
// Every read is checked against the end of the stream and throws DwgReadError past it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

struct DwgPoint2 {
    double x = 0, y = 0;
};
struct DwgPoint3 {
    double x = 0, y = 0, z = 0;
};

// A handle reference as stored: its code says how to read the value (owner, hard/soft pointer,
// or an offset from the referring object's own handle).
struct DwgHandleRef {
    std::uint8_t code = 0;
    std::uint64_t value = 0;

    // The absolute handle, resolving the relative codes 6, 8, 0xA and 0xC against `base`.
    std::uint64_t Absolute(std::uint64_t base) const;
};

struct DwgColor {
    std::int16_t index = 256;  // 256 by layer, 0 by block, 1..255 indexed
    std::uint32_t rgb = 0;     // raw true-colour word (method byte in the top 8 bits)
    bool hasRgb = false;
    bool hasBookHandle = false;  // the colour's book reference follows in the handle stream
    bool hasTransparency = false;
    std::uint32_t transparency = 0;
    std::wstring name;
    std::wstring bookName;
};

// Turns code-page bytes (text before AC1021) into wide text.
class TextDecoder {
public:
    virtual ~TextDecoder() = default;
    virtual std::wstring Decode(const std::string& bytes) const = 0;
};

class DwgBitReader {
public:
    DwgBitReader() = default;
    DwgBitReader(const std::uint8_t* data, std::size_t sizeBytes, DwgVersion version)
        : DwgBitReader(data, sizeBytes, version, sizeBytes) {}
    // A stream that lies inside a buffer of `loadableBytes` from `data` on: reads still end at
    // `sizeBytes`, but its last bytes load as fast as the rest.
    DwgBitReader(const std::uint8_t* data, std::size_t sizeBytes, DwgVersion version, std::size_t loadableBytes)
        : data_(data),
          endBit_(sizeBytes * 8),
          capacityBytes_(loadableBytes > sizeBytes ? loadableBytes : sizeBytes),
          version_(version) {}

    DwgVersion version() const { return version_; }
    void setTextDecoder(const TextDecoder* decoder) { decoder_ = decoder; }
    const TextDecoder* textDecoder() const { return decoder_; }

    std::size_t position() const { return pos_; }
    std::size_t end() const { return endBit_; }
    std::size_t remaining() const { return endBit_ - pos_; }
    // Moves to a bit position; positions beyond the end throw.
    void seek(std::size_t bit);
    // Shrinks the readable range to end at `bit` (never grows it).
    void limit(std::size_t bit);
    void alignToByte() { pos_ = (pos_ + 7) & ~std::size_t(7); }
    const std::uint8_t* data() const { return data_; }

    // count <= 32. Inline: decoding a drawing reads its bits a few at a time, millions of times.
    std::uint32_t bits(unsigned count) {
        const std::size_t byte = pos_ >> 3;
        if (count == 0 || count > endBit_ - pos_ || byte + 8 > capacityBytes_) return bitsNearEnd(count);
        std::uint64_t v;
        std::memcpy(&v, data_ + byte, 8);
        v = (__builtin_bswap64(v) << (pos_ & 7)) >> (64 - count);
        pos_ += count;
        return static_cast<std::uint32_t>(v);
    }
    bool B() { return bits(1) != 0; }
    std::uint8_t BB() { return static_cast<std::uint8_t>(bits(2)); }
    std::uint8_t B3();
    std::uint8_t RC() { return static_cast<std::uint8_t>(bits(8)); }
    std::int16_t RS();
    std::int32_t RL();
    std::uint64_t RLL();
    double RD();
    std::int16_t BS();
    std::int32_t BL();
    std::uint64_t BLL();
    double BD();
    double DD(double defaultValue);
    double BT();     // thickness
    DwgPoint3 BE();  // extrusion
    std::int64_t MC();
    std::uint64_t UMC();
    std::uint32_t MS();
    std::uint16_t OT();  // object type code of AC1024+
    DwgHandleRef H();
    DwgPoint2 RD2() { return {RD(), RD()}; }
    DwgPoint3 RD3() { return {RD(), RD(), RD()}; }
    DwgPoint2 BD2() { return {BD(), BD()}; }
    DwgPoint3 BD3() { return {BD(), BD(), BD()}; }
    DwgPoint2 DD2(const DwgPoint2& d) { return {DD(d.x), DD(d.y)}; }
    // Table colour (CMC), its names read from `texts` (the string stream from AC1021 on), and
    // entity colour (ENC).
    DwgColor CMC(DwgBitReader& texts);
    // A table colour in the form of AC1018 on (index, colour word, names), which some objects
    // keep in every version.
    DwgColor TrueColorCMC(DwgBitReader& texts);
    DwgColor ENC();
    // Text as stored in this stream: code-page bytes before AC1021, UTF-16 after.
    std::wstring TV();
    std::wstring TU();  // always UTF-16
    std::string rawBytes(std::size_t count);
    void skipBits(std::size_t count);

private:
    void need(std::size_t count) const;
    // bits() where fewer than eight bytes are left to load, or past the end (which throws).
    std::uint32_t bitsNearEnd(unsigned count);

    const std::uint8_t* data_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t endBit_ = 0;
    std::size_t capacityBytes_ = 0;  // bytes that may be loaded, even past a limit set later
    DwgVersion version_ = DwgVersion::R2000;
    const TextDecoder* decoder_ = nullptr;
};

// Converts UTF-16LE code units to wide text (surrogate pairs joined, lone halves replaced).
std::wstring WideFromUtf16(const std::uint16_t* units, std::size_t count);

}  // namespace dwgio
