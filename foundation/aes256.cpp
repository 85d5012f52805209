#include "foundation/aes256.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using Block = CAes256::Block;
using RoundKeys = CAes256::RoundKeys;

// Doubling in GF(2^8) with the AES reduction polynomial.
constexpr uint8_t XTime(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

struct SubstitutionTables {
    std::array<uint8_t, 256> forward{};
    std::array<uint8_t, 256> inverse{};
};

// The S-box: multiplicative inverse in GF(2^8) followed by the affine transformation.
constexpr SubstitutionTables MakeTables() {
    SubstitutionTables tables;
    for (int x = 0; x < 256; ++x) {
        uint8_t inverse = 0;
        for (int y = 1; y < 256 && x != 0; ++y) {
            if (Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
                inverse = static_cast<uint8_t>(y);
                break;
            }
        }
        uint8_t s = inverse;
        for (int shift = 1; shift <= 4; ++shift) {
            s ^= static_cast<uint8_t>((inverse << shift) | (inverse >> (8 - shift)));
        }
        s ^= 0x63;
        tables.forward[x] = s;
        tables.inverse[s] = static_cast<uint8_t>(x);
    }
    return tables;
}

constexpr SubstitutionTables kTables = MakeTables();
static_assert(kTables.forward[0x00] == 0x63 && kTables.forward[0x53] == 0xed);

void SubBytes(Block& state) {
    for (auto& b : state) b = kTables.forward[b];
}

void InvSubBytes(Block& state) {
    for (auto& b : state) b = kTables.inverse[b];
}

// The state is stored column by column: byte (row r, column c) at r + 4c.
void ShiftRows(Block& state) {
    const Block old = state;
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) state[r + 4 * c] = old[r + 4 * ((c + r) % 4)];
    }
}

void InvShiftRows(Block& state) {
    const Block old = state;
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) state[r + 4 * ((c + r) % 4)] = old[r + 4 * c];
    }
}

void MixColumns(Block& state, const uint8_t (&m)[4]) {
    for (int c = 0; c < 4; ++c) {
        const uint8_t a[4] = {state[4 * c], state[4 * c + 1], state[4 * c + 2], state[4 * c + 3]};
        for (int r = 0; r < 4; ++r) {
            state[4 * c + r] = Multiply(a[0], m[(4 - r) % 4]) ^ Multiply(a[1], m[(5 - r) % 4]) ^
                               Multiply(a[2], m[(6 - r) % 4]) ^ Multiply(a[3], m[(7 - r) % 4]);
        }
    }
}

constexpr uint8_t kMix[4] = {0x02, 0x03, 0x01, 0x01};
constexpr uint8_t kInvMix[4] = {0x0e, 0x0b, 0x0d, 0x09};

void AddRoundKey(Block& state, const RoundKeys& keys, int round) {
    for (int i = 0; i < 16; ++i) state[i] ^= keys[round * 16 + i];
}

void CheckKeyMaterial(size_t keySize, size_t ivSize) {
    if (keySize < 32 || ivSize < 16) throw std::invalid_argument("Err:CAes256,key needs 32 bytes and IV 16 bytes");
}

CAes256::Bytes BytesOf(const std::string& text) { return CAes256::Bytes(text.begin(), text.end()); }

}  // namespace

CAes256::RoundKeys CAes256::KeyExpansion(const uint8_t key[32]) {
    RoundKeys w{};
    std::copy(key, key + 4 * Nk, w.begin());
    uint8_t rcon = 0x01;
    for (int i = Nk; i < Nb * (Nr + 1); ++i) {
        uint8_t temp[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        if (i % Nk == 0) {
            const uint8_t first = temp[0];  // RotWord, SubWord, then the round constant
            temp[0] = kTables.forward[temp[1]] ^ rcon;
            temp[1] = kTables.forward[temp[2]];
            temp[2] = kTables.forward[temp[3]];
            temp[3] = kTables.forward[first];
            rcon = XTime(rcon);
        } else if (i % Nk == 4) {
            for (auto& b : temp) b = kTables.forward[b];
        }
        for (int j = 0; j < 4; ++j) w[4 * i + j] = w[4 * (i - Nk) + j] ^ temp[j];
    }
    return w;
}

CAes256::Block CAes256::EncryptBlock(const Block& in, const RoundKeys& keys) {
    Block state = in;
    AddRoundKey(state, keys, 0);
    for (int round = 1; round < Nr; ++round) {
        SubBytes(state);
        ShiftRows(state);
        MixColumns(state, kMix);
        AddRoundKey(state, keys, round);
    }
    SubBytes(state);
    ShiftRows(state);
    AddRoundKey(state, keys, Nr);
    return state;
}

CAes256::Block CAes256::DecryptBlock(const Block& in, const RoundKeys& keys) {
    Block state = in;
    AddRoundKey(state, keys, Nr);
    for (int round = Nr - 1; round > 0; --round) {
        InvShiftRows(state);
        InvSubBytes(state);
        AddRoundKey(state, keys, round);
        MixColumns(state, kInvMix);
    }
    InvShiftRows(state);
    InvSubBytes(state);
    AddRoundKey(state, keys, 0);
    return state;
}

CAes256::Bytes CAes256::EncryptCbc(const std::string& plain, const std::string& key, const std::string& iv) const {
    return EncryptCbc(BytesOf(plain), BytesOf(key), BytesOf(iv));
}

CAes256::Bytes CAes256::EncryptCbc(const std::string& plain, const Bytes& key, const Bytes& iv) const {
    return EncryptCbc(BytesOf(plain), key, iv);
}

CAes256::Bytes CAes256::EncryptCbc(const Bytes& plain, const Bytes& key, const Bytes& iv) const {
    CheckKeyMaterial(key.size(), iv.size());
    const Bytes padded = PadPkcs7(plain);
    const RoundKeys keys = KeyExpansion(key.data());
    Block chain;
    std::copy(iv.begin(), iv.begin() + kBlockBytes, chain.begin());
    Bytes out;
    out.reserve(padded.size());
    for (size_t offset = 0; offset < padded.size(); offset += kBlockBytes) {
        for (size_t i = 0; i < kBlockBytes; ++i) chain[i] ^= padded[offset + i];
        chain = EncryptBlock(chain, keys);
        out.insert(out.end(), chain.begin(), chain.end());
    }
    return out;
}

CAes256::Bytes CAes256::DecryptCbc(const Bytes& cipher, const std::string& key, const std::string& iv) const {
    return DecryptCbc(cipher, BytesOf(key), BytesOf(iv));
}

CAes256::Bytes CAes256::DecryptCbc(const Bytes& cipher, const Bytes& key, const Bytes& iv) const {
    CheckKeyMaterial(key.size(), iv.size());
    if (cipher.empty()) return {};
    if (cipher.size() % kBlockBytes != 0) {
        throw std::runtime_error("Err:CAes256::DecryptCbc,ciphertext is not a whole number of blocks");
    }
    const RoundKeys keys = KeyExpansion(key.data());
    Block chain;
    std::copy(iv.begin(), iv.begin() + kBlockBytes, chain.begin());
    Bytes out;
    out.reserve(cipher.size());
    for (size_t offset = 0; offset < cipher.size(); offset += kBlockBytes) {
        Block block;
        std::copy(cipher.begin() + static_cast<std::ptrdiff_t>(offset),
                  cipher.begin() + static_cast<std::ptrdiff_t>(offset + kBlockBytes), block.begin());
        const Block plain = DecryptBlock(block, keys);
        for (size_t i = 0; i < kBlockBytes; ++i) out.push_back(plain[i] ^ chain[i]);
        chain = block;
    }
    return UnpadPkcs7(out);
}

CAes256::Bytes CAes256::PadPkcs7(const Bytes& data) {
    const auto pad = static_cast<uint8_t>(kBlockBytes - data.size() % kBlockBytes);
    Bytes out = data;
    out.insert(out.end(), pad, pad);
    return out;
}

CAes256::Bytes CAes256::UnpadPkcs7(const Bytes& data) {
    if (data.empty()) return {};
    const uint8_t pad = data.back();
    bool valid = pad >= 1 && pad <= kBlockBytes && pad <= data.size();
    for (size_t i = 0; valid && i < pad; ++i) valid = data[data.size() - 1 - i] == pad;
    if (!valid) throw std::runtime_error("Err:CAes256::UnpadPkcs7,invalid padding");
    return Bytes(data.begin(), data.end() - pad);
}

size_t CAes256::PaddedLength(size_t length) { return (length + kBlockBytes - 1) / kBlockBytes * kBlockBytes; }

void CAes256::PrintHex(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) std::printf("%02x ", bytes[i]);
}
