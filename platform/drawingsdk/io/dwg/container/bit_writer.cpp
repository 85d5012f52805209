/*
 * Packs values into a growing byte vector, the most significant bit first. Nearly everything
 * funnels through bits(), directly or by way of RC; rawBytes() alone has its own path, for speed
 * on longer runs. The state shared by the methods is the byte vector and the bit count bits_, and
 * the vector holds just enough bytes for that count, with unused low bits of the last byte at
 * zero. Later writes OR into those zeros, so anything that breaks this corrupts the next value.
 * Version checks rely on DwgVersion's values being in order.
 */
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"

#include <cstring>

namespace dwgio {

// Fills the current byte from its high end, then moves on. Five bits 10110 written at bit 6 split
// in two: the first pass takes 10 into the last two places, the second opens a new byte and stores
// 110 as 0xC0.
void DwgBitWriter::bits(std::uint32_t value, unsigned count) {
    while (count > 0) {
        const std::size_t byte = bits_ >> 3;
        if (byte >= bytes_.size()) bytes_.push_back(0);
        const unsigned free = 8 - static_cast<unsigned>(bits_ & 7);
        const unsigned take = count < free ? count : free;
        const std::uint32_t chunk = (value >> (count - take)) & ((1u << take) - 1);
        bytes_[byte] |= static_cast<std::uint8_t>(chunk << (free - take));
        bits_ += take;
        count -= take;
    }
}

// Whole bytes go through rawBytes() and the rest comes from the top of the next byte: for 11 bits,
// one byte and then the upper three bits of the second. The other writer must hold at least count
// bits and must not be this one.
void DwgBitWriter::append(const DwgBitWriter& other, std::size_t count) {
    const std::size_t whole = count / 8;
    rawBytes(other.bytes_.data(), whole);
    const unsigned rest = static_cast<unsigned>(count - whole * 8);
    if (rest) bits(other.bytes_[whole] >> (8 - rest), rest);
}

// All 32 bits from bitPosition must have been written already; they need not start on a byte
// boundary. The end position is put back afterwards, so later writes continue where they left off.
void DwgBitWriter::patchRL(std::size_t bitPosition, std::uint32_t value) {
    const std::size_t keep = bits_;
    // Clear, then set: bits() only ever sets bits.
    for (std::size_t i = 0; i < 32; ++i) {
        const std::size_t at = bitPosition + i;
        bytes_[at >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (at & 7)));
    }
    bits_ = bitPosition;
    RL(static_cast<std::int32_t>(value));
    bits_ = keep;
}

// The codes are 0 for 0, 10 for 1, 110 for 3 and 111 for any other value.
void DwgBitWriter::B3(unsigned v) {
    // Unary: as many ones as the value's bits, a zero unless all three were used.
    const unsigned ones = v == 0 ? 0 : v == 1 ? 1 : v == 3 ? 2 : 3;
    for (unsigned i = 0; i < ones; ++i) B(true);
    if (ones < 3) B(false);
}

void DwgBitWriter::RS(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    RC(static_cast<std::uint8_t>(u));
    RC(static_cast<std::uint8_t>(u >> 8));
}

void DwgBitWriter::RL(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) RC(static_cast<std::uint8_t>(u >> (8 * i)));
}

void DwgBitWriter::RLL(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) RC(static_cast<std::uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::RD(double v) {
    std::uint64_t raw;
    std::memcpy(&raw, &v, sizeof raw);
    RLL(raw);
}

// 0 and 256 cost two bits, 1 to 255 ten, and the rest, negatives included, eighteen.
void DwgBitWriter::BS(std::int16_t v) {
    if (v == 0) {
        BB(2);
    } else if (v == 256) {
        BB(3);
    } else if (v > 0 && v < 256) {
        BB(1);
        RC(static_cast<std::uint8_t>(v));
    } else {
        BB(0);
        RS(v);
    }
}

// Unlike BS there is no short code for 256, which goes out as a raw long.
void DwgBitWriter::BL(std::int32_t v) {
    if (v == 0) {
        BB(2);
    } else if (v > 0 && v < 256) {
        BB(1);
        RC(static_cast<std::uint8_t>(v));
    } else {
        BB(0);
        RL(v);
    }
}

// A three-bit byte count, then the bytes from the lowest up: 0x1234 is count 2, 0x34, 0x12.
void DwgBitWriter::BLL(std::uint64_t v) {
    unsigned count = 0;
    while (count < 8 && (v >> (8 * count)) != 0) ++count;
    bits(count, 3);
    for (unsigned i = 0; i < count; ++i) RC(static_cast<std::uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::BD(double v) {
    std::uint64_t raw;
    std::memcpy(&raw, &v, sizeof raw);
    // 1.0 has a single bit pattern, so comparing by value is exact here.
    if (v == 1.0) {
        BB(1);
    } else if (raw == 0) {
        BB(2);  // only +0.0: the code cannot carry the sign
    } else {
        BB(0);
        RD(v);
    }
}

// Compares bit patterns, not values, so the reader rebuilds v exactly, and tries the shortest form
// first: 2, 34, 50 or 66 bits. Indexes 4 to 7 are the high half of the double because the host is
// little endian. The reader must pass the same default.
void DwgBitWriter::DD(double v, double defaultValue) {
    std::uint8_t a[8], d[8];
    std::memcpy(a, &v, 8);
    std::memcpy(d, &defaultValue, 8);
    if (std::memcmp(a, d, 8) == 0) {
        BB(0);
    } else if (std::memcmp(a + 4, d + 4, 4) == 0) {
        BB(1);
        for (int i = 0; i < 4; ++i) RC(a[i]);
    } else if (std::memcmp(a + 6, d + 6, 2) == 0) {
        // Bytes 4 and 5 precede the low four; the reader expects this order.
        BB(2);
        RC(a[4]);
        RC(a[5]);
        for (int i = 0; i < 4; ++i) RC(a[i]);
    } else {
        BB(3);
        RD(v);
    }
}

void DwgBitWriter::BT(double thickness) {
    if (version_ >= DwgVersion::R2000) {
        std::uint64_t raw;
        std::memcpy(&raw, &thickness, sizeof raw);
        B(raw == 0);
        if (raw == 0) return;
    }
    BD(thickness);
}

// The one-bit form needs exactly (0, 0, 1); a normal that is merely close is written in full.
void DwgBitWriter::BE(const DwgPoint3& n) {
    if (version_ >= DwgVersion::R2000) {
        const bool isZ = n.x == 0 && n.y == 0 && n.z == 1;
        B(isZ);
        if (isZ) return;
    }
    BD3(n);
}

// Seven bits a byte, lowest group first, with 0x80 meaning more follow. The last byte gives 0x40
// to the sign and so holds only six bits: -5 is 0x45, while 64 needs 0xC0, 0x00.
void DwgBitWriter::MC(std::int64_t v) {
    const bool negative = v < 0;
    std::uint64_t m = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
    for (;;) {
        if (m < 0x40) {
            RC(static_cast<std::uint8_t>(m | (negative ? 0x40 : 0)));
            return;
        }
        RC(static_cast<std::uint8_t>((m & 0x7F) | 0x80));
        m >>= 7;
    }
}

// With no sign bit the last byte holds seven bits: 127 fits in one byte, 129 becomes 0x81, 0x01.
void DwgBitWriter::UMC(std::uint64_t v) {
    for (;;) {
        if (v < 0x80) {
            RC(static_cast<std::uint8_t>(v));
            return;
        }
        RC(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
        v >>= 7;
    }
}

// The same scheme in 15-bit groups, each a raw short with 0x8000 as the continuation mark: 0x8000
// becomes 0x8000, 0x0001.
void DwgBitWriter::MS(std::uint32_t v) {
    for (;;) {
        if (v < 0x8000) {
            RS(static_cast<std::int16_t>(v));
            return;
        }
        RS(static_cast<std::int16_t>((v & 0x7FFF) | 0x8000));
        v >>= 15;
    }
}

void DwgBitWriter::OT(std::uint16_t type) {
    if (type < 256) {
        BB(0);
        RC(static_cast<std::uint8_t>(type));
    } else if (type >= 0x1F0 && type < 0x1F0 + 256) {
        BB(1);
        RC(static_cast<std::uint8_t>(type - 0x1F0));
    } else {
        BB(2);
        RS(static_cast<std::int16_t>(type));
    }
}

void DwgBitWriter::H(std::uint8_t code, std::uint64_t value) {
    unsigned count = 0;
    while (count < 8 && (value >> (8 * count)) != 0) ++count;
    bits(code & 0xF, 4);
    bits(count, 4);
    // Highest byte first, the reverse of BLL: code 5 with 0x1234 gives 0x52, 0x12, 0x34. A zero
    // value has no bytes at all.
    for (unsigned i = count; i-- > 0;) RC(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t ColorWord(std::int16_t index, bool trueColor, std::uint32_t rgb) {
    if (trueColor) return 0xC2000000u | (rgb & 0xFFFFFF);
    if (index == 256) return 0xC0000000u;
    if (index == 0) return 0xC1000000u;
    return 0xC3000000u | static_cast<std::uint8_t>(index);
}

void DwgBitWriter::CMC(const DwgColor& c, DwgBitWriter& texts) {
    BS(c.index);
    if (version_ < DwgVersion::R2004) return;
    // A stored rgb goes out unchanged, so it must already carry its method byte; otherwise the
    // word is built from the index, 5 giving 0xC3000005.
    BL(static_cast<std::int32_t>(c.hasRgb ? c.rgb : ColorWord(c.index, false, 0)));
    const std::uint8_t flags = static_cast<std::uint8_t>((c.name.empty() ? 0 : 1) | (c.bookName.empty() ? 0 : 2));
    RC(flags);
    if (flags & 1) texts.TV(c.name);
    if (flags & 2) texts.TV(c.bookName);
}

void DwgBitWriter::ENC(const DwgColor& c) {
    if (version_ < DwgVersion::R2004) {
        BS(c.index);
        return;
    }
    // Nine bits hold the index, so 256 survives, and the flags sit above it. Index 7 with colour
    // and transparency gives 0xA007, negative as a short, so BS picks its raw form. The book flag
    // is only announced here; the handle itself is left to the caller.
    std::uint16_t raw = static_cast<std::uint16_t>(c.index) & 0x1FF;
    if (c.hasRgb) raw |= 0x8000;
    if (c.hasBookHandle) raw |= 0x4000;
    if (c.hasTransparency) raw |= 0x2000;
    BS(static_cast<std::int16_t>(raw));
    if (c.hasRgb) BL(static_cast<std::int32_t>(c.rgb));
    if (c.hasTransparency) BL(static_cast<std::int32_t>(c.transparency));
}

void DwgBitWriter::rawBytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    const unsigned shift = static_cast<unsigned>(bits_ & 7);
    if (shift == 0) {
        bytes_.insert(bytes_.end(), p, p + count);
        bits_ += count * 8;
        return;
    }
    // The partial last byte takes each byte's high bits; its low bits start the next byte.
    std::uint8_t carry = bytes_.back();
    // With three bits used, 0xAB adds 0x15 to the open byte and carries 0x60 into the next. A
    // count of zero puts the same byte back.
    bytes_.pop_back();
    bytes_.reserve(bytes_.size() + count + 1);
    for (std::size_t i = 0; i < count; ++i) {
        bytes_.push_back(static_cast<std::uint8_t>(carry | (p[i] >> shift)));
        carry = static_cast<std::uint8_t>(p[i] << (8 - shift));
    }
    bytes_.push_back(carry);
    bits_ += count * 8;
}

std::vector<std::uint16_t> Utf16FromWide(std::wstring_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size() + 1);
    for (wchar_t ch : text) {
        const auto c = static_cast<std::uint32_t>(ch);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction and becomes 0xD83D, 0xDE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return units;
}

void DwgBitWriter::TU(std::wstring_view text) {
    std::vector<std::uint16_t> units = Utf16FromWide(text);
    // Texts carry their terminating zero, as the format's writers do.
    if (!units.empty()) units.push_back(0);
    // The count must fit a positive short. A longer text is cut and its last unit overwritten, so
    // it still ends in zero.
    if (units.size() > 0x7FFF) {
        units.resize(0x7FFF);
        units.back() = 0;
    }
    BS(static_cast<std::int16_t>(units.size()));
    for (std::uint16_t u : units) RS(static_cast<std::int16_t>(u));
}

void DwgBitWriter::TV(std::wstring_view text) {
    if (version_ >= DwgVersion::R2007) {
        TU(text);
        return;
    }
    std::string bytes;
    if (encoder_) {
        bytes = encoder_->Encode(text);
    } else {
        for (wchar_t ch : text) bytes.push_back(ch < 0x100 ? static_cast<char>(ch) : '?');
    }
    if (!bytes.empty()) bytes.push_back('\0');
    if (bytes.size() > 0x7FFF) {
        bytes.resize(0x7FFF);
        bytes.back() = '\0';
    }
    // The count includes the terminating zero; an empty text is just a count of 0.
    BS(static_cast<std::int16_t>(bytes.size()));
    rawBytes(bytes.data(), bytes.size());
}

}  // namespace dwgio
