/*
 * Packs a page as shuffled literal runs and back-references, with no end marker: the reader stops
 * where the input ends. Literals collect until the match finder reports a repeat, then the run is
 * written and the match after it. A match leaves the low three bits of its last byte clear, and
 * lastLiteralBits_ remembers that byte so that a following run of 1 to 7 literals can put its
 * count there. Literal bytes are reordered with the reader's own CopyLiteral2007, so both sides
 * follow one table.
 */
#include <array>

#include "platform/drawingsdk/io/dwg/container/compress.h"
#include "platform/drawingsdk/io/dwg/container/decompress.h"
#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"
#include "platform/drawingsdk/io/dwg/container/lz_match_finder.h"

namespace dwgio {
namespace {

// The form for lengths below 0x100 stores the distance itself in 16 bits, not less one, so 0x10000
// would not fit.
constexpr std::size_t kMaxBack = 0xFFFF;
// The longest form keeps the length above 0x100 in 16 bits: 3 in the opcode, 8 in a byte of their
// own and 5 in the last byte.
constexpr std::size_t kMaxLength = 0x100 + 0xFFFF;

// Where each data byte of a literal run goes in its stored form: the inverse of the reader's
// shuffle, found by shuffling byte indices.
void StoreLiteral(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t length) {
    // Entry i is the stored position of data byte i within a whole block, 24 for byte 0. It is the
    // same for each block, so it is computed once.
    static const std::array<std::uint8_t, 32> block = [] {
        std::array<std::uint8_t, 32> index{}, shuffled{};
        for (std::uint8_t i = 0; i < 32; ++i) index[i] = i;
        CopyLiteral2007(shuffled.data(), index.data(), 32);
        return shuffled;
    }();
    const std::size_t base = out.size();
    out.resize(base + length);
    std::uint8_t* stored = out.data() + base;
    std::size_t done = 0;
    for (; length - done >= 32; done += 32) {
        for (std::size_t i = 0; i < 32; ++i) stored[done + block[i]] = data[done + i];
    }
    const std::size_t tail = length - done;
    std::array<std::uint8_t, 32> index{}, shuffled{};
    for (std::uint8_t i = 0; i < tail; ++i) index[i] = i;
    // The arrangement of a tail depends on its length: for 2 bytes shuffled is {1, 0}, so "ab" is
    // stored as "ba".
    CopyLiteral2007(shuffled.data(), index.data(), tail);
    for (std::size_t i = 0; i < tail; ++i) stored[done + shuffled[i]] = data[done + i];
}

class Lz2007Writer {
public:
    Lz2007Writer(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::vector<std::uint8_t> Run() {
        LzMatchFinder finder(data_, size_, kMaxBack, kMaxLength);
        std::size_t pos = 0;
        while (pos < size_) {
            // The first byte has nothing before it to refer to, so it is always a literal.
            const LzMatch m = pos > 0 ? finder.Find(pos) : LzMatch{};
            if (m.length == 0) {
                finder.Insert(pos++);
                continue;
            }
            FlushLiterals(pos);
            Match(m);
            for (std::size_t end = pos + m.length; pos < end;) finder.Insert(pos++);
            literalStart_ = pos;
        }
        FlushLiterals(size_);
        return std::move(out_);
    }

private:
    void FlushLiterals(std::size_t end) {
        const std::size_t n = end - literalStart_;
        if (n == 0) return;
        if (lastLiteralBits_ == kNone && n < 8) {
            // An opening run below 8 has no match to carry its count and gets this header; the
            // reader skips the two zeros.
            out_.insert(out_.end(), {0x20, 0x00, 0x00, static_cast<std::uint8_t>(n)});
        } else if (lastLiteralBits_ != kNone && n < 8) {
            out_[lastLiteralBits_] |= static_cast<std::uint8_t>(n);
        } else if (n <= 0x16) {
            out_.push_back(static_cast<std::uint8_t>(n - 8));
        } else if (n - 0x17 < 0xFF) {
            out_.insert(out_.end(), {0x0F, static_cast<std::uint8_t>(n - 0x17)});
        } else {
            // A second byte of 0xFF announces 16-bit counts, even if the rest is 0. A run of 300
            // gives 0x0F, 0xFF, 0x16, 0x00: 23 + 255 + 22.
            out_.insert(out_.end(), {0x0F, 0xFF});
            std::size_t rest = n - 0x17 - 0xFF;
            // The pair 0xFF, 0xFF tells the reader that another follows, so the closing pair must
            // be below 0xFFFF.
            for (; rest >= 0xFFFF; rest -= 0xFFFF) out_.insert(out_.end(), {0xFF, 0xFF});
            out_.insert(out_.end(), {static_cast<std::uint8_t>(rest), static_cast<std::uint8_t>(rest >> 8)});
        }
        StoreLiteral(out_, data_ + literalStart_, n);
    }

    void Match(const LzMatch& m) {
        if (m.length <= 18 && m.back <= 0x2000) {
            const std::size_t offset = m.back - 1;
            // Length 5 from 300 back gives 0x12, 0x2B, 0x08: 2 + 3 for the length, 0x2B + 0x100 +
            // 1 for the distance.
            out_.insert(out_.end(), {static_cast<std::uint8_t>(0x10 | (m.length - 3)),
                                     static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>((offset >> 8) << 3)});
        } else if (m.length < 0x100) {
            out_.insert(out_.end(),
                        {static_cast<std::uint8_t>(0x20 | (m.length & 7)), static_cast<std::uint8_t>(m.back),
                         static_cast<std::uint8_t>(m.back >> 8), static_cast<std::uint8_t>(m.length & 0xF8)});
        } else {
            const std::size_t extra = m.length - 0x100;
            const std::size_t offset = m.back - 1;
            // Length 0x1234 has extra 0x1134, split into 4, 0x26 and 0x10; the reader adds 4 +
            // 0x130 + 0x1000 + 0x100.
            out_.insert(out_.end(), {static_cast<std::uint8_t>(0x28 | (extra & 7)), static_cast<std::uint8_t>(offset),
                                     static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(extra >> 3),
                                     static_cast<std::uint8_t>((extra >> 11) << 3)});
        }
        lastLiteralBits_ = out_.size() - 1;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t literalStart_ = 0;
    std::size_t lastLiteralBits_ = kNone;  // where the count of 1 to 7 following literals goes
    std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> Compress2007(const std::uint8_t* data, std::size_t size) {
    if (size == 0) throw DwgWriteError("an empty page of the drawing cannot be compressed");
    return Lz2007Writer(data, size).Run();
}

}  // namespace dwgio
