/*
 * Unpacks a page by alternating literal runs and back-references until the input ends; there is no
 * end marker. Instruction decodes a copy and hands back its last byte through op, whose low three
 * bits count the literals that follow. If they are zero, the next byte decides between another
 * copy and a longer literal run. Literal runs are put back in data order by CopyLiteral2007, which
 * checks no bounds itself and relies on its caller for that.
 */
#include <cstring>

#include "platform/drawingsdk/io/dwg/container/decompress.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Literal runs of this format are stored shuffled: whole 32-byte blocks as four 8-byte groups in
// reverse order, and a shorter tail in a fixed arrangement per length. Each tail is listed as
// pieces (source offset, size); pieces of 2 and 3 bytes are stored reversed, the rest in order,
// except 16 which is two 8-byte groups swapped.
struct Piece {
    std::uint8_t offset, size;
};
struct Tail {
    std::uint8_t count;
    Piece pieces[6];
};
// Indexed by tail length. Pieces are listed in output order and their sizes add up to the index,
// so a tail is filled exactly. For 6 stored bytes "abcdef" the pieces give "f", "bcde", "a", that
// is "fbcdea".
constexpr Tail kTails[32] = {
    {0, {}},
    {1, {{0, 1}}},
    {1, {{0, 2}}},
    {2, {{2, 1}, {0, 2}}},
    {1, {{0, 4}}},
    {2, {{4, 1}, {0, 4}}},
    {3, {{5, 1}, {1, 4}, {0, 1}}},
    {3, {{5, 2}, {1, 4}, {0, 1}}},
    {1, {{0, 8}}},
    {2, {{8, 1}, {0, 8}}},
    {3, {{9, 1}, {1, 8}, {0, 1}}},
    {3, {{9, 2}, {1, 8}, {0, 1}}},
    {2, {{8, 4}, {0, 8}}},
    {3, {{12, 1}, {8, 4}, {0, 8}}},
    {4, {{13, 1}, {9, 4}, {1, 8}, {0, 1}}},
    {4, {{13, 2}, {9, 4}, {1, 8}, {0, 1}}},
    {1, {{0, 16}}},
    {3, {{9, 8}, {8, 1}, {0, 8}}},
    {3, {{17, 1}, {1, 16}, {0, 1}}},
    {2, {{16, 3}, {0, 16}}},
    {2, {{16, 4}, {0, 16}}},
    {3, {{20, 1}, {16, 4}, {0, 16}}},
    {3, {{20, 2}, {16, 4}, {0, 16}}},
    {3, {{20, 3}, {16, 4}, {0, 16}}},
    {2, {{16, 8}, {0, 16}}},
    {3, {{17, 8}, {16, 1}, {0, 16}}},
    {4, {{25, 1}, {17, 8}, {16, 1}, {0, 16}}},
    {4, {{25, 2}, {17, 8}, {16, 1}, {0, 16}}},
    {3, {{24, 4}, {16, 8}, {0, 16}}},
    {4, {{28, 1}, {24, 4}, {16, 8}, {0, 16}}},
    {4, {{28, 2}, {24, 4}, {16, 8}, {0, 16}}},
    {5, {{30, 1}, {26, 4}, {18, 8}, {2, 16}, {0, 2}}},
};

void CopyPiece(std::uint8_t* dst, const std::uint8_t* src, unsigned size) {
    if (size == 2 || size == 3) {
        for (unsigned i = 0; i < size; ++i) dst[i] = src[size - 1 - i];
    } else if (size == 16) {
        std::memcpy(dst, src + 8, 8);
        std::memcpy(dst + 8, src, 8);
    } else {
        std::memcpy(dst, src, size);
    }
}

}  // namespace

// Reads and writes exactly length bytes. The buffers must not overlap, as the pieces are copied
// with memcpy and out of order.
void CopyLiteral2007(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
    while (length >= 32) {
        for (int g = 0; g < 4; ++g) std::memcpy(dst + g * 8, src + 24 - g * 8, 8);
        dst += 32;
        src += 32;
        length -= 32;
    }
    // Fewer than 32 bytes are left here, so the index stays inside the table; 0 selects an entry
    // without pieces.
    const Tail& tail = kTails[length];
    for (unsigned i = 0; i < tail.count; ++i) {
        CopyPiece(dst, src + tail.pieces[i].offset, tail.pieces[i].size);
        dst += tail.pieces[i].size;
    }
}

namespace {

class Lz2007 {
public:
    Lz2007(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out)
        : in_(in), size_(size), out_(out) {}

    void Run() {
        std::size_t length = 0;
        std::uint8_t op = Next();
        // An opening run too short for a run opcode comes as a 0x2_ byte, two skipped bytes and a
        // count in the low three bits. Otherwise op itself is the run opcode.
        if ((op & 0xF0) == 0x20) {
            Next();
            Next();
            length = Next() & 7;
        }
        while (pos_ < size_) {
            // A zero length means that no count came with the last copy, so op holds a run opcode
            // to decode.
            if (length == 0) length = LiteralLength(op);
            Literal(length);
            length = 0;
            if (pos_ >= size_) break;
            op = Next();
            std::size_t offset = 0;
            Instruction(op, offset, length);
            for (;;) {
                Copy(offset, length);
                // The count must be taken after Copy, which still needs the copy's own length in
                // the same variable.
                length = op & 7;
                if (length != 0 || pos_ >= size_) break;
                op = Next();
                if ((op >> 4) == 0) break;
                // After a copy without literals a high nibble of 0 means a literal run, so the
                // copy form 0 is written there with 0xF instead and mapped back.
                if ((op >> 4) == 0x0F) op &= 0x0F;
                Instruction(op, offset, length);
            }
        }
    }

private:
    std::uint8_t Next() {
        if (pos_ >= size_) Fail("a compressed page ends early");
        return in_[pos_++];
    }
    std::size_t LiteralLength(std::uint8_t op) {
        std::size_t length = std::size_t(op) + 8;
        // Only op 0x0F gives 0x17. One more byte is added then, and if that is 0xFF, 16-bit counts
        // follow until one is below 0xFFFF.
        if (length == 0x17) {
            std::size_t n = Next();
            length += n;
            if (n == 0xFF) {
                do {
                    n = Next();
                    n |= std::size_t(Next()) << 8;
                    length += n;
                } while (n == 0xFFFF);
            }
        }
        return length;
    }
    void Instruction(std::uint8_t& op, std::size_t& offset, std::size_t& length) {
        switch (op >> 4) {
            case 0:
                length = (op & 0x0F) + 0x13;
                offset = Next();
                op = Next();
                // Bit 7 of the last byte adds 16 to the length and bits 3 to 6 extend the
                // distance: 0x02, 0x10, 0x88 copies 2 + 19 + 16 = 37 bytes from 16 + 256 + 1 = 273
                // back.
                length += (op >> 3) & 0x10;
                offset += ((op & 0x78) << 5) + 1;
                break;
            case 1:
                length = (op & 0x0F) + 3;
                offset = Next();
                op = Next();
                offset += ((op & 0xF8) << 5) + 1;
                break;
            case 2:
                offset = Next();
                offset |= std::size_t(Next()) << 8;
                length = op & 7;
                // Bit 3 of the opcode picks the long form, with a distance stored less one and
                // lengths from 0x100; without it the distance is stored as it is.
                if ((op & 8) == 0) {
                    op = Next();
                    length += op & 0xF8;
                } else {
                    ++offset;
                    length += std::size_t(Next()) << 3;
                    op = Next();
                    length += (std::size_t(op & 0xF8) << 8) + 0x100;
                }
                break;
            default:
                // The opcode's high nibble, 3 or more here, is the length itself: 0x60, 0x00
                // copies 6 bytes from 1 back.
                length = op >> 4;
                offset = op & 0x0F;
                op = Next();
                offset += ((op & 0xF8) << 1) + 1;
                break;
        }
    }
    void Literal(std::size_t count) {
        if (count > size_ - pos_ || count > out_.size() - written_) Fail("a compressed page overruns its size");
        CopyLiteral2007(out_.data() + written_, in_ + pos_, count);
        pos_ += count;
        written_ += count;
    }
    void Copy(std::size_t back, std::size_t count) {
        // The short form of case 2 can yield a distance of 0, which would copy each output byte
        // onto itself; the other forms add 1.
        if (back == 0 || back > written_ || count > out_.size() - written_)
            Fail("a compressed page refers outside its data");
        for (std::size_t i = 0; i < count; ++i, ++written_) out_[written_] = out_[written_ - back];
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::vector<std::uint8_t>& out_;
    std::size_t written_ = 0;
};

}  // namespace

void Decompress2007(const std::uint8_t* in, std::size_t inSize, std::vector<std::uint8_t>& out) {
    Lz2007(in, inSize, out).Run();
}

}  // namespace dwgio
