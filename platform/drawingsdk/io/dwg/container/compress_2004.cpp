/*
 * Packs a page as literal runs and back-references, closed by the opcode 0x11. At each position
 * the match finder is asked for a repeat; when there is one, the pending literals are flushed
 * before the match is written, since the reader rebuilds the data in that order. The two steps
 * share lastLiteralBits_: 1 to 3 literals after a match get no opcode of their own but are counted
 * in two spare bits of that match.
 */
#include "platform/drawingsdk/io/dwg/container/compress.h"

#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"
#include "platform/drawingsdk/io/dwg/container/lz_match_finder.h"

namespace dwgio {
namespace {

// Distances are stored less one in 14 bits, so 0x4000 is the farthest that fits.
constexpr std::size_t kMaxBack = 0x4000;

class Lz2004Writer {
public:
    Lz2004Writer(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::vector<std::uint8_t> Run() {
        LzMatchFinder finder(data_, size_, kMaxBack, size_);
        std::size_t pos = 0;
        while (pos < size_) {
            // The opening literal run cannot be shorter than 4 bytes.
            const LzMatch m = pos >= 4 ? finder.Find(pos) : LzMatch{};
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
        out_.push_back(0x11);
        return std::move(out_);
    }

private:
    void FlushLiterals(std::size_t end) {
        const std::size_t n = end - literalStart_;
        if (n == 0) return;
        if (lastLiteralBits_ != kNone && n <= 3) {
            out_[lastLiteralBits_] |= static_cast<std::uint8_t>(n);
        } else if (n - 3 <= 0x0F) {
            // n is at least 4 here, since shorter runs after a match took the branch above; a 3
            // would give 0x00, which opens the long form.
            out_.push_back(static_cast<std::uint8_t>(n - 3));
        } else {
            // 300 literals give 0x00, 0x00, 0x1B, read back as 18 + 255 + 27.
            out_.push_back(0);
            LongCount(n - 3 - 0x0F);
        }
        out_.insert(out_.end(), data_ + literalStart_, data_ + end);
    }

    // A count of at least 1 as zero bytes worth 0xFF each and a final non-zero byte.
    void LongCount(std::size_t count) {
        // Exactly 0xFF must stay for the last byte, or that byte would be zero and read as a
        // continuation.
        for (; count > 0xFF; count -= 0xFF) out_.push_back(0);
        out_.push_back(static_cast<std::uint8_t>(count));
    }

    void Match(const LzMatch& m) {
        const std::size_t offset = m.back - 1;
        if (m.length <= 14 && offset <= 0x3FF) {
            // Length 5 from 300 back has offset 299 and gives 0x6C, 0x4A: the reader takes 6 - 1
            // as length and 0x4A * 4 + 3 as offset.
            out_.push_back(static_cast<std::uint8_t>((m.length + 1) << 4 | (offset & 3) << 2));
            lastLiteralBits_ = out_.size() - 1;
            out_.push_back(static_cast<std::uint8_t>(offset >> 2));
            return;
        }
        if (m.length <= 0x21) {
            out_.push_back(static_cast<std::uint8_t>(m.length + 0x1E));
        } else {
            out_.push_back(0x20);
            LongCount(m.length - 0x21);
        }
        out_.push_back(static_cast<std::uint8_t>((offset & 0x3F) << 2));
        lastLiteralBits_ = out_.size() - 1;
        out_.push_back(static_cast<std::uint8_t>(offset >> 6));
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t literalStart_ = 0;
    std::size_t lastLiteralBits_ = kNone;  // where the count of 1 to 3 following literals goes
    std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> Compress2004(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && size < 4) throw DwgWriteError("a compressed page of the drawing must hold at least 4 bytes");
    return Lz2004Writer(data, size).Run();
}

}  // namespace dwgio
