#pragma once
// AES (FIPS-197) with 256-bit keys in CBC mode with PKCS#7 padding; OpenSSL does the block
// cipher.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAes256 {
public:
    using Bytes = std::vector<uint8_t>;
    using Block = std::array<uint8_t, 16>;

    static constexpr int Nb = 4;   // words per block
    static constexpr int Nk = 8;   // words per key
    static constexpr int Nr = 14;  // rounds
    static constexpr uint32_t kBlockBytes = 16;

    // Keys and IVs given as texts use their first 32 and 16 bytes; shorter ones are refused
    // with std::invalid_argument.
    Bytes EncryptCbc(const std::string& plain, const std::string& key, const std::string& iv) const;
    Bytes EncryptCbc(const std::string& plain, const Bytes& key, const Bytes& iv) const;
    Bytes EncryptCbc(const Bytes& plain, const Bytes& key, const Bytes& iv) const;
    // Throws std::runtime_error when the ciphertext is not whole blocks or its padding is wrong.
    Bytes DecryptCbc(const Bytes& cipher, const std::string& key, const std::string& iv) const;
    Bytes DecryptCbc(const Bytes& cipher, const Bytes& key, const Bytes& iv) const;

    static Bytes PadPkcs7(const Bytes& data);
    // Throws std::runtime_error unless the data ends in 1 to 16 bytes of the padding's length.
    static Bytes UnpadPkcs7(const Bytes& data);
    static size_t PaddedLength(size_t length);
    static void PrintHex(const uint8_t* bytes, size_t count);

    // One block with a 32-byte key.
    static Block EncryptBlock(const Block& in, const uint8_t key[32]);
    static Block DecryptBlock(const Block& in, const uint8_t key[32]);
};
