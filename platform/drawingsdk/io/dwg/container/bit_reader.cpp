#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

#include <cstring>
#include <vector>

#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {

std::uint64_t DwgHandleRef::Absolute(std::uint64_t base) const {
    switch (code) {
        case 0x6: return base + 1;
        case 0x8: return base - 1;
        case 0xA: return base + value;
        case 0xC: return base - value;
        default: return value;
    }
}

void DwgBitReader::need(std::size_t count) const {
    if (count > endBit_ - pos_) Fail("data ends in the middle of a value");
}

void DwgBitReader::seek(std::size_t bit) {
    if (bit > endBit_) Fail("a position points past the end of its data");
    pos_ = bit;
}

void DwgBitReader::limit(std::size_t bit) {
    if (bit < endBit_) endBit_ = bit;
    if (pos_ > endBit_) pos_ = endBit_;
}

void DwgBitReader::skipBits(std::size_t count) {
    need(count);
    pos_ += count;
}

std::uint32_t DwgBitReader::bitsNearEnd(unsigned count) {
    if (count == 0) return 0;
    need(count);
    const std::size_t byte = pos_ >> 3;
    const unsigned shift = pos_ & 7;
    const unsigned bytes = (shift + count + 7) >> 3;
    std::uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v = (v << 8) | data_[byte + i];
    v >>= bytes * 8 - shift - count;
    v &= (std::uint64_t(1) << count) - 1;
    pos_ += count;
    return static_cast<std::uint32_t>(v);
}

std::uint8_t DwgBitReader::B3() {
    std::uint8_t v = 0;
    for (int i = 0; i < 3; ++i) {
        if (!B()) break;
        v = static_cast<std::uint8_t>((v << 1) | 1);
    }
    return v;
}

std::int16_t DwgBitReader::RS() {
    return static_cast<std::int16_t>(__builtin_bswap16(static_cast<std::uint16_t>(bits(16))));
}

std::int32_t DwgBitReader::RL() { return static_cast<std::int32_t>(__builtin_bswap32(bits(32))); }

std::uint64_t DwgBitReader::RLL() {
    const std::size_t byte = pos_ >> 3;
    if (64 > endBit_ - pos_ || byte + 9 > capacityBytes_) {
        const std::uint64_t lo = static_cast<std::uint32_t>(RL());
        return lo | std::uint64_t(static_cast<std::uint32_t>(RL())) << 32;
    }
    // The 64 bits at once: the eight bytes they start in, completed from the ninth.
    std::uint64_t v;
    std::memcpy(&v, data_ + byte, 8);
    const unsigned shift = pos_ & 7;
    v = (__builtin_bswap64(v) << shift) | (std::uint64_t(data_[byte + 8]) >> (8 - shift));
    pos_ += 64;
    return __builtin_bswap64(v);
}

double DwgBitReader::RD() {
    const std::uint64_t raw = RLL();
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

std::int16_t DwgBitReader::BS() {
    switch (BB()) {
        case 0: return RS();
        case 1: return RC();
        case 2: return 0;
        default: return 256;
    }
}

std::int32_t DwgBitReader::BL() {
    switch (BB()) {
        case 0: return RL();
        case 1: return RC();
        case 2: return 0;
        default: Fail("a bit-coded long has an invalid code");
    }
}

std::uint64_t DwgBitReader::BLL() {
    const unsigned count = bits(3);
    std::uint64_t v = 0;
    for (unsigned i = 0; i < count; ++i) v |= std::uint64_t(RC()) << (8 * i);
    return v;
}

double DwgBitReader::BD() {
    switch (BB()) {
        case 0: return RD();
        case 1: return 1.0;
        case 2: return 0.0;
        default: Fail("a bit-coded double has an invalid code");
    }
}

double DwgBitReader::DD(double defaultValue) {
    const unsigned code = BB();
    if (code == 0) return defaultValue;
    if (code == 3) return RD();
    // The replaced bytes come least significant first: bytes 4 and 5 (code 2), then 0 to 3,
    // each run in one read.
    std::uint64_t raw;
    std::memcpy(&raw, &defaultValue, 8);
    if (code == 2) {
        const std::uint64_t middle = __builtin_bswap16(static_cast<std::uint16_t>(bits(16)));
        raw = (raw & ~(std::uint64_t(0xFFFF) << 32)) | middle << 32;
    }
    raw = (raw & ~std::uint64_t(0xFFFFFFFF)) | __builtin_bswap32(bits(32));
    double d;
    std::memcpy(&d, &raw, 8);
    return d;
}

double DwgBitReader::BT() {
    if (version_ >= DwgVersion::R2000 && B()) return 0.0;
    return BD();
}

DwgPoint3 DwgBitReader::BE() {
    if (version_ >= DwgVersion::R2000) {
        if (B()) return {0, 0, 1};
    }
    return BD3();
}

std::int64_t DwgBitReader::MC() {
    std::uint64_t v = 0;
    for (unsigned shift = 0; shift < 63; shift += 7) {
        std::uint8_t b = RC();
        if (!(b & 0x80)) {
            const bool negative = (b & 0x40) != 0;
            v |= std::uint64_t(b & 0x3F) << shift;
            return negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
        }
        v |= std::uint64_t(b & 0x7F) << shift;
    }
    Fail("a modular number is too long");
}

std::uint64_t DwgBitReader::UMC() {
    std::uint64_t v = 0;
    for (unsigned shift = 0; shift < 63; shift += 7) {
        std::uint8_t b = RC();
        v |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
    Fail("a modular number is too long");
}

std::uint32_t DwgBitReader::MS() {
    std::uint64_t v = 0;
    for (unsigned shift = 0; shift < 32; shift += 15) {
        const std::uint16_t w = static_cast<std::uint16_t>(RS());
        v |= std::uint64_t(w & 0x7FFF) << shift;
        if (!(w & 0x8000)) {
            if (v > 0xFFFFFFFFu) Fail("a modular size is too large");
            return static_cast<std::uint32_t>(v);
        }
    }
    Fail("a modular size is too long");
}

std::uint16_t DwgBitReader::OT() {
    switch (BB()) {
        case 0: return RC();
        case 1: return static_cast<std::uint16_t>(RC() + 0x1F0);
        default: return static_cast<std::uint16_t>(RS());
    }
}

DwgHandleRef DwgBitReader::H() {
    DwgHandleRef h;
    const unsigned head = bits(8);
    h.code = static_cast<std::uint8_t>(head >> 4);
    unsigned counter = head & 0xF;
    if (counter > 8) Fail("a handle is longer than eight bytes");
    // The value's bytes come most significant first, so a few bytes read at once are the same.
    if (counter > 4) {
        h.value = bits((counter - 4) * 8);
        counter = 4;
    }
    if (counter > 0) h.value = h.value << (counter * 8) | bits(counter * 8);
    return h;
}

DwgColor DwgBitReader::CMC(DwgBitReader& texts) {
    if (version_ >= DwgVersion::R2004) return TrueColorCMC(texts);
    DwgColor c;
    c.index = BS();
    return c;
}

DwgColor DwgBitReader::TrueColorCMC(DwgBitReader& texts) {
    DwgColor c;
    c.index = BS();
    c.rgb = static_cast<std::uint32_t>(BL());
    c.hasRgb = true;
    const std::uint8_t flags = RC();
    if (flags & 1) c.name = texts.TV();
    if (flags & 2) c.bookName = texts.TV();
    return c;
}

DwgColor DwgBitReader::ENC() {
    DwgColor c;
    const std::uint16_t raw = static_cast<std::uint16_t>(BS());
    if (version_ < DwgVersion::R2004) {
        c.index = static_cast<std::int16_t>(raw);
        return c;
    }
    c.index = static_cast<std::int16_t>(raw & 0x1FF);
    if (raw & 0x8000) {
        c.rgb = static_cast<std::uint32_t>(BL());
        c.hasRgb = true;
    }
    if (raw & 0x4000) c.hasBookHandle = true;
    if (raw & 0x2000) {
        c.transparency = static_cast<std::uint32_t>(BL());
        c.hasTransparency = true;
    }
    return c;
}

std::string DwgBitReader::rawBytes(std::size_t count) {
    need(count * 8);
    std::string out(count, '\0');
    if ((pos_ & 7) == 0) {
        std::memcpy(out.data(), data_ + (pos_ >> 3), count);
        pos_ += count * 8;
    } else {
        for (auto& ch : out) ch = static_cast<char>(RC());
    }
    return out;
}

std::wstring DwgBitReader::TU() {
    const std::uint16_t length = static_cast<std::uint16_t>(BS());
    need(std::size_t(length) * 16);
    std::vector<std::uint16_t> units(length);
    for (auto& u : units) u = static_cast<std::uint16_t>(RS());
    while (!units.empty() && units.back() == 0) units.pop_back();
    return WideFromUtf16(units.data(), units.size());
}

std::wstring DwgBitReader::TV() {
    if (version_ >= DwgVersion::R2007) return TU();
    const std::uint16_t length = static_cast<std::uint16_t>(BS());
    std::string bytes = rawBytes(length);
    while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    if (decoder_) return decoder_->Decode(bytes);
    std::wstring out;
    out.reserve(bytes.size());
    for (unsigned char ch : bytes) out.push_back(static_cast<wchar_t>(ch));
    return out;
}

std::wstring WideFromUtf16(const std::uint16_t* units, std::size_t count) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            out.push_back(L'\xFFFD');
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

}  // namespace dwgio
