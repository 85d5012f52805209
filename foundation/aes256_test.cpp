/*
 * Checks CAes256 against published vectors, then by round trips, chaining and bad input. FromHex
 * and Random supply the data, and the tests share no state. Damaged padding cannot come out of
 * EncryptCbc, so the last test builds such ciphertexts itself from EncryptBlock.
 */
#include "foundation/aes256.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace {

using Bytes = CAes256::Bytes;

// Turns each pair of digits into one byte; an odd digit at the end is dropped.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Keeps the low 8 bits of one generator call per byte, so a fixed seed repeats the same data on
// every run.
Bytes Random(size_t length, std::mt19937& generator) {
    Bytes out(length);
    for (auto& b : out) b = static_cast<uint8_t>(generator());
    return out;
}

TEST(Aes256, Fips197BlockVector) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const Bytes expected = FromHex("8ea2b7ca516745bfeafc49904b496089");
    CAes256::Block block;
    std::copy(plain.begin(), plain.end(), block.begin());
    const auto cipher = CAes256::EncryptBlock(block, key.data());
    EXPECT_EQ(Bytes(cipher.begin(), cipher.end()), expected);
    const auto back = CAes256::DecryptBlock(cipher, key.data());
    EXPECT_EQ(Bytes(back.begin(), back.end()), plain);
}

// The CBC-AES256 example of NIST SP 800-38A (F.2.5, F.2.6): four blocks without padding, so the
// padded cipher starts with the published one and adds one block of padding.
TEST(Aes256, CbcKeepsThePublishedVectorAndRoundTripsEveryLength) {
    const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes expected = FromHex(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    const CAes256 aes;
    const Bytes cipher = aes.EncryptCbc(plain, key, iv);
    // The 64 plain bytes are already whole blocks, so padding adds a full 16.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), expected);
    EXPECT_EQ(aes.DecryptCbc(cipher, key, iv), plain);

    std::mt19937 generator(2024);
    // The lengths sit on and beside block boundaries, where the padding changes between one byte
    // and a whole block; 0 covers the empty message.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 1000u}) {
        const Bytes key = Random(32, generator), iv = Random(16, generator), plain = Random(length, generator);
        const Bytes cipher = aes.EncryptCbc(plain, key, iv);
        // Adding 1 accounts for the padding byte that is always there: 15 gives 16, while 16
        // becomes 17 and rounds up to 32.
        EXPECT_EQ(cipher.size(), CAes256::PaddedLength(length + 1)) << length;
        EXPECT_EQ(aes.DecryptCbc(cipher, key, iv), plain) << length;
    }
}

TEST(Aes256, TextsChainingAndLengths) {
    const CAes256 aes;
    const std::string key(32, 'k'), iv(16, 'i');
    EXPECT_EQ(aes.EncryptCbc(std::string(), key, iv).size(), 16u);
    EXPECT_EQ(aes.EncryptCbc(std::string(16, 'a'), key, iv).size(), 32u);
    // Only the first 32 key bytes and 16 IV bytes count, so longer texts must give the same
    // ciphertext.
    EXPECT_EQ(aes.EncryptCbc("text", key + "ignored", iv + "ignored"), aes.EncryptCbc("text", key, iv));
    const Bytes twoBlocks = aes.EncryptCbc(std::string(32, 'a'), key, iv);
    // Both plain blocks are equal, so without chaining, as in ECB, their cipher blocks would be
    // equal too.
    EXPECT_NE(Bytes(twoBlocks.begin(), twoBlocks.begin() + 16), Bytes(twoBlocks.begin() + 16, twoBlocks.begin() + 32));
    const Bytes otherIv = aes.EncryptCbc(std::string(32, 'a'), key, std::string(16, 'j'));
    // Three blocks, because 32 bytes of text gain one of padding. The IV enters only the first
    // directly; chaining carries the change into the other two.
    for (size_t block = 0; block < 3; ++block) {
        EXPECT_NE(Bytes(twoBlocks.begin() + 16 * block, twoBlocks.begin() + 16 * block + 16),
                  Bytes(otherIv.begin() + 16 * block, otherIv.begin() + 16 * block + 16));
    }
    // Texts are encrypted as their raw bytes, here two characters of three UTF-8 bytes each.
    EXPECT_EQ(aes.DecryptCbc(aes.EncryptCbc("地址", key, iv), key, iv), Bytes({0xE5, 0x9C, 0xB0, 0xE5, 0x9D, 0x80}));
    EXPECT_EQ(CAes256::PaddedLength(0), 0u);
    EXPECT_EQ(CAes256::PaddedLength(1), 16u);
    EXPECT_EQ(CAes256::PaddedLength(16), 16u);
    EXPECT_EQ(CAes256::PaddedLength(17), 32u);
}

TEST(Aes256, BadInputIsReported) {
    const CAes256 aes;
    const std::string key(32, 'k'), iv(16, 'i');
    const auto* rawKey = reinterpret_cast<const uint8_t*>(key.data());
    // Does one CBC block by hand: XOR with the IV, then the block cipher. DecryptCbc undoes both
    // and hands exactly plain16 to UnpadPkcs7, with no valid padding added on the way.
    auto encryptRaw = [&](const Bytes& plain16) {
        CAes256::Block block;
        for (size_t i = 0; i < 16; ++i) block[i] = plain16[i] ^ static_cast<uint8_t>(iv[i]);
        const auto cipher = CAes256::EncryptBlock(block, rawKey);
        return Bytes(cipher.begin(), cipher.end());
    };
    // Each block breaks one padding rule: a count of 0, a count of 17 that exceeds the block, and
    // a count of 2 preceded by an 'x'.
    Bytes zeroPad(16, 'x');
    zeroPad[15] = 0;
    Bytes tooLong(16, 'x');
    tooLong[15] = 17;
    Bytes mismatched(16, 'x');
    mismatched[15] = 2;  // the byte before is not 2
    for (const Bytes& plain : {zeroPad, tooLong, mismatched}) {
        EXPECT_THROW(aes.DecryptCbc(encryptRaw(plain), key, iv), std::runtime_error);
    }
    EXPECT_THROW(aes.DecryptCbc(Bytes(15, 0), key, iv), std::runtime_error);
    EXPECT_TRUE(aes.DecryptCbc(Bytes(), key, iv).empty());
    EXPECT_THROW(aes.EncryptCbc("x", std::string(31, 'k'), iv), std::invalid_argument);
    // The ciphertext is one whole block, so it is the 15-byte IV that is refused, before any
    // decryption.
    EXPECT_THROW(aes.DecryptCbc(Bytes(16, 0), key, std::string(15, 'i')), std::invalid_argument);
    EXPECT_TRUE(CAes256::UnpadPkcs7(Bytes()).empty());
    // Unpadding alone does not require whole blocks: the last byte says 2, so two of the three
    // bytes go.
    EXPECT_EQ(CAes256::UnpadPkcs7(Bytes{1, 2, 2}), Bytes{1});
}

}  // namespace
