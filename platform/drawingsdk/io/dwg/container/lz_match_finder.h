#pragma once
// Finds earlier repeats of the bytes at a position for the LZ77 compressors: a hash chain over
// three-byte prefixes, searched a bounded number of steps back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwgio {

struct LzMatch {
    std::size_t length = 0;  // 0: none of at least 3 bytes
    std::size_t back = 0;    // distance from the current position, >= 1
};

class LzMatchFinder {
public:
    LzMatchFinder(const std::uint8_t* data, std::size_t size, std::size_t maxBack, std::size_t maxLength)
        : data_(data),
          size_(size),
          maxBack_(maxBack),
          maxLength_(maxLength),
          head_(kHashSize, kNone),
          previous_(size, kNone) {}

    // The longest match at `pos` among recent candidates; positions must be inserted in order.
    LzMatch Find(std::size_t pos) const {
        LzMatch best;
        if (pos + 3 > size_) return best;
        const std::size_t limit = std::min(maxLength_, size_ - pos);
        std::size_t candidate = head_[Hash(pos)];
        for (int steps = 0; candidate != kNone && steps < kMaxSteps; ++steps, candidate = previous_[candidate]) {
            const std::size_t back = pos - candidate;
            if (back > maxBack_) break;
            std::size_t n = 0;
            while (n < limit && data_[candidate + n] == data_[pos + n]) ++n;
            if (n >= 3 && n > best.length) {
                best = {n, back};
                if (n == limit) break;
            }
        }
        return best;
    }

    void Insert(std::size_t pos) {
        if (pos + 3 > size_) return;
        const std::size_t h = Hash(pos);
        previous_[pos] = head_[h];
        head_[h] = pos;
    }

private:
    static constexpr std::size_t kHashSize = 1 << 15;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr int kMaxSteps = 32;

    std::size_t Hash(std::size_t pos) const {
        const std::uint32_t v = std::uint32_t(data_[pos]) << 16 | std::uint32_t(data_[pos + 1]) << 8 | data_[pos + 2];
        return (v * 2654435761u) >> 17 & (kHashSize - 1);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t maxBack_;
    std::size_t maxLength_;
    std::vector<std::size_t> head_;
    std::vector<std::size_t> previous_;
};

}  // namespace dwgio
