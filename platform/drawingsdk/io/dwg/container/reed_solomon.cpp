#include "platform/drawingsdk/io/dwg/container/reed_solomon.h"

#include <array>

namespace dwgio {
namespace {

// GF(256) over x^8 + x^6 + x^5 + x^3 + 1; generator roots alpha^1 ... alpha^parity.
struct Field {
    std::array<std::uint8_t, 512> exp{};
    std::array<int, 256> log{};
    Field() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<std::uint8_t>(x);
            log[x] = i;
            x <<= 1;
            if (x & 0x100) x ^= 0x169;
        }
        for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    }
    std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};

const Field& TheField() {
    static const Field field;
    return field;
}

// Coefficients of the generator polynomial, highest degree first (leading 1 included).
std::vector<std::uint8_t> Generator(std::size_t parity) {
    const Field& f = TheField();
    std::vector<std::uint8_t> g{1};
    for (std::size_t i = 1; i <= parity; ++i) {
        std::vector<std::uint8_t> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] ^= g[j];
            next[j + 1] ^= f.Mul(g[j], f.exp[i]);
        }
        g = std::move(next);
    }
    return g;
}

// The stored block holds the lowest-degree coefficient first, so the division runs from its end.
void AddParity(std::uint8_t* block, std::size_t dataPerBlock, const std::vector<std::uint8_t>& generator) {
    const Field& f = TheField();
    const std::size_t parity = 255 - dataPerBlock;
    std::vector<std::uint8_t> remainder(parity, 0);
    for (std::size_t k = dataPerBlock; k-- > 0;) {
        const std::uint8_t factor = block[k] ^ remainder[0];
        for (std::size_t j = 0; j + 1 < parity; ++j) remainder[j] = remainder[j + 1] ^ f.Mul(generator[j + 1], factor);
        remainder[parity - 1] = f.Mul(generator[parity], factor);
    }
    for (std::size_t j = 0; j < parity; ++j) block[dataPerBlock + j] = remainder[parity - 1 - j];
}

}  // namespace

std::vector<std::uint8_t> EncodeInterleaved(const std::uint8_t* data, std::size_t size, std::size_t dataPerBlock) {
    const std::size_t blocks = size == 0 ? 1 : (size + dataPerBlock - 1) / dataPerBlock;
    const auto generator = Generator(255 - dataPerBlock);
    std::vector<std::uint8_t> out(blocks * 255);
    std::array<std::uint8_t, 255> block;
    for (std::size_t i = 0; i < blocks; ++i) {
        block.fill(0);
        for (std::size_t j = 0; j < dataPerBlock && i * dataPerBlock + j < size; ++j)
            block[j] = data[i * dataPerBlock + j];
        AddParity(block.data(), dataPerBlock, generator);
        for (std::size_t j = 0; j < 255; ++j) out[j * blocks + i] = block[j];
    }
    return out;
}

}  // namespace dwgio
