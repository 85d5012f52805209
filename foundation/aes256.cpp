/*
 * Encrypts and decrypts bytes with AES-256, in CBC mode for messages and ECB mode for single
 * blocks. The text overloads convert their arguments to bytes and end in the Bytes overloads,
 * which check the key and IV sizes, then pad before or unpad after one RunCipher call. No state is
 * kept between calls, since RunCipher makes a new OpenSSL context each time.
 */
#include "foundation/aes256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using Bytes = CAes256::Bytes;

// OpenSSL gets bare pointers and reads 32 key bytes and 16 IV bytes, so shorter vectors would be
// read past their end. Longer ones pass and their surplus is ignored.
void CheckKeyMaterial(size_t keySize, size_t ivSize) {
    if (keySize < 32 || ivSize < 16) throw std::invalid_argument("Err:CAes256,key needs 32 bytes and IV 16 bytes");
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Runs whole blocks through the cipher; the padding is ours, so OpenSSL's is switched off.
Bytes RunCipher(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* data, size_t length, const uint8_t* key,
                const uint8_t* iv) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The spare block is room for EVP_CipherUpdate, which may write up to one block more than its
    // input; the resize below trims what stays unused.
    Bytes out(length + CAes256::kBlockBytes);
    int written = 0;
    int tail = 0;
    // The chain stops at the first failure, so a null context never reaches OpenSSL. With padding
    // off, the final step fails unless the input was whole blocks.
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_CipherUpdate(context.get(), out.data(), &written, data, static_cast<int>(length)) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1) {
        throw std::runtime_error("Err:CAes256,the cipher failed");
    }
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

CAes256::Block RunBlock(bool encrypt, const CAes256::Block& in, const uint8_t key[32]) {
    // ECB takes no IV, hence the nullptr. 16 bytes in give 16 out, so the copy fills the block
    // exactly.
    const Bytes out = RunCipher(EVP_aes_256_ecb(), encrypt, in.data(), in.size(), key, nullptr);
    CAes256::Block block{};
    std::copy(out.begin(), out.end(), block.begin());
    return block;
}

}  // namespace

CAes256::Block CAes256::EncryptBlock(const Block& in, const uint8_t key[32]) { return RunBlock(true, in, key); }

CAes256::Block CAes256::DecryptBlock(const Block& in, const uint8_t key[32]) { return RunBlock(false, in, key); }

CAes256::Bytes CAes256::EncryptCbc(const std::string& plain, const std::string& key, const std::string& iv) const {
    return EncryptCbc(BytesOf(plain), BytesOf(key), BytesOf(iv));
}

CAes256::Bytes CAes256::EncryptCbc(const std::string& plain, const Bytes& key, const Bytes& iv) const {
    return EncryptCbc(BytesOf(plain), key, iv);
}

CAes256::Bytes CAes256::EncryptCbc(const Bytes& plain, const Bytes& key, const Bytes& iv) const {
    CheckKeyMaterial(key.size(), iv.size());
    const Bytes padded = PadPkcs7(plain);
    return RunCipher(EVP_aes_256_cbc(), true, padded.data(), padded.size(), key.data(), iv.data());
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
    return UnpadPkcs7(RunCipher(EVP_aes_256_cbc(), false, cipher.data(), cipher.size(), key.data(), iv.data()));
}

CAes256::Bytes CAes256::PadPkcs7(const Bytes& data) {
    // Between 1 and 16, never 0: 17 bytes get 15 more, and 16 bytes get a whole extra block, so
    // the last byte is always a count.
    const auto pad = static_cast<uint8_t>(kBlockBytes - data.size() % kBlockBytes);
    Bytes out = data;
    out.insert(out.end(), pad, pad);
    return out;
}

CAes256::Bytes CAes256::UnpadPkcs7(const Bytes& data) {
    if (data.empty()) return {};
    const uint8_t pad = data.back();
    // The bound by data.size() keeps the loop's index from wrapping below zero on short input.
    bool valid = pad >= 1 && pad <= kBlockBytes && pad <= data.size();
    for (size_t i = 0; valid && i < pad; ++i) valid = data[data.size() - 1 - i] == pad;
    if (!valid) throw std::runtime_error("Err:CAes256::UnpadPkcs7,invalid padding");
    return Bytes(data.begin(), data.end() - pad);
}

// Rounds up to whole blocks: 17 gives 32, but 16 stays 16, without the extra block PadPkcs7 would
// add.
size_t CAes256::PaddedLength(size_t length) { return (length + kBlockBytes - 1) / kBlockBytes * kBlockBytes; }

void CAes256::PrintHex(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) std::printf("%02x ", bytes[i]);
}
