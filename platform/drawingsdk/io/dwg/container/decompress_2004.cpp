/*
 * Unpacks a page by running its opcodes until 0x11: each copies earlier output and may be followed
 * by literals from the input. Run decodes length, distance and literal count, while Literal and
 * Copy move the bytes and check both buffers. Input after the end marker is ignored, and if the
 * marker comes before the output is full, the remaining bytes stay as the caller left them.
 */
#include "platform/drawingsdk/io/dwg/container/decompress.h"

#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

class Lz2004 {
public:
    Lz2004(const std::uint8_t* in, std::size_t size, std::vector<std::uint8_t>& out)
        : in_(in), size_(size), out_(out) {}

    void Run() {
        std::uint8_t op = Next();
        if ((op & 0xF0) == 0) {
            Literal(LiteralLength(op));
            op = Next();
        }
        for (;;) {
            if (op == 0x11) break;
            std::size_t length, offset;
            unsigned literal;
            if (op >= 0x40) {
                // 0x4C, 0x00 is a copy of 3 bytes with offset 3, that is from 4 back.
                length = (op >> 4) - 1;
                const std::uint8_t b = Next();
                offset = (std::size_t(b) << 2) | ((op & 0x0C) >> 2);
                literal = op & 3;
            } else if (op >= 0x21) {
                length = op - 0x1E;
                offset = TwoByteOffset(literal);
            } else if (op == 0x20) {
                length = LongCount() + 0x21;
                offset = TwoByteOffset(literal);
            } else if (op >= 0x12) {
                length = (op & 0x0F) + 2;
                // The far forms start where the near ones end: with the 1 added at Copy they reach
                // 0x4000 to 0x7FFF back.
                offset = TwoByteOffset(literal) + 0x3FFF;
            } else if (op == 0x10) {
                length = LongCount() + 9;
                offset = TwoByteOffset(literal) + 0x3FFF;
            } else {
                // Opcodes below 0x10 get here only straight after a literal run, where a second
                // run is not allowed. Length and offset are unset, so Fail must not return.
                Fail("a compressed page holds an invalid instruction");
            }
            Copy(offset + 1, length);
            if (literal == 0) {
                // Without literals in the copy's own bits, the next byte may open a longer run; a
                // non-zero high nibble means it is already the next copy.
                op = Next();
                if ((op & 0xF0) == 0) {
                    Literal(LiteralLength(op));
                    op = Next();
                }
            } else {
                Literal(literal);
                op = Next();
            }
        }
    }

private:
    std::uint8_t Next() {
        if (pos_ >= size_) Fail("a compressed page ends early");
        return in_[pos_++];
    }
    std::size_t LiteralLength(std::uint8_t op) {
        if (op != 0) return op + 3;
        // 0x00, 0x05 means 15 + 5 + 3 = 23 literals, continuing the short form, which ends at 18.
        std::size_t total = 0x0F;
        std::uint8_t b;
        while ((b = Next()) == 0) total += 0xFF;
        return total + b + 3;
    }
    std::size_t LongCount() {
        std::size_t total = 0;
        std::uint8_t b;
        while ((b = Next()) == 0) total += 0xFF;
        return total + b;
    }
    std::size_t TwoByteOffset(unsigned& literal) {
        const std::uint8_t first = Next();
        const std::uint8_t second = Next();
        literal = first & 3;
        return (first >> 2) | (std::size_t(second) << 6);
    }
    void Literal(std::size_t count) {
        // Neither position exceeds its buffer's size, so the subtractions cannot wrap, whereas
        // adding a huge count could.
        if (count > size_ - pos_ || count > out_.size() - written_) Fail("a compressed page overruns its size");
        for (std::size_t i = 0; i < count; ++i) out_[written_++] = in_[pos_++];
    }
    void Copy(std::size_t back, std::size_t count) {
        if (back > written_ || count > out_.size() - written_) Fail("a compressed page refers outside its data");
        // Source and target may overlap: a copy from 1 back repeats the last byte, so bytes must
        // go one by one, in ascending order.
        for (std::size_t i = 0; i < count; ++i, ++written_) out_[written_] = out_[written_ - back];
    }

    const std::uint8_t* in_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::vector<std::uint8_t>& out_;
    std::size_t written_ = 0;
};

}  // namespace

void Decompress2004(const std::uint8_t* in, std::size_t inSize, std::vector<std::uint8_t>& out) {
    Lz2004(in, inSize, out).Run();
}

}  // namespace dwgio
