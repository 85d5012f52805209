/*
 * Computes MD5 through OpenSSL and renders digests as hex. A context goes through Md5Init, any
 * number of Md5Update calls and Md5Final, which releases it; the buffer and file helpers run that
 * sequence on a local context. FileMd5 and Md5File share DigestFile, which yields a digest only
 * after the whole file was read.
 */
#include "foundation/md5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

#include "foundation/text_conversion.h"

namespace {

// Reads the whole file; a read error is reported, never taken for the end of the file.
bool DigestFile(const std::wstring& path, uint8_t digest[16]) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(W2Utf8(path).c_str(), "rb"), &std::fclose);
    if (!file) return false;
    Md5Context context;
    Md5Init(context);
    uint8_t chunk[1024];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) Md5Update(context, chunk, got);
    // fread returns 0 both at the end and on an error, such as reading a directory, and only
    // ferror tells them apart.
    if (std::ferror(file.get())) return false;
    Md5Final(digest, context);
    return true;
}

}  // namespace

void Md5Context::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

// Calling this on a running context keeps the allocation but discards the bytes digested so far.
void Md5Init(Md5Context& context) {
    if (!context.digest) context.digest.reset(EVP_MD_CTX_new());
    if (!context.digest || EVP_DigestInit_ex(context.digest.get(), EVP_md5(), nullptr) != 1) {
        // Dropped before the throw so that a non-null digest pointer still means a started digest,
        // which Md5Update and Md5Final rely on.
        context.digest.reset();
        throw std::runtime_error("Err:Md5Init,no MD5 digest available");
    }
}

void Md5Update(Md5Context& context, const void* bytes, size_t length) {
    if (!context.digest) Md5Init(context);
    if (length > 0) EVP_DigestUpdate(context.digest.get(), bytes, length);
}

void Md5Final(uint8_t digest[16], Md5Context& context) {
    if (!context.digest) Md5Init(context);
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.digest.get(), digest, &size);
    context.digest.reset();  // freeing cleanses the state
}

std::vector<uint8_t> Md5Final(Md5Context& context) {
    std::vector<uint8_t> digest(16);
    Md5Final(digest.data(), context);
    return digest;
}

std::string FileMd5(const std::wstring& path) {
    uint8_t digest[16];
    if (!DigestFile(path, digest)) return {};
    return DigestToHex(std::vector<uint8_t>(digest, digest + 16));
}

std::string DigestToHex(const std::vector<uint8_t>& digest) {
    // A short digest is padded with zero bytes and a long one cut at 16: the two bytes AB CD give
    // "abcd" followed by 28 zeros.
    uint8_t bytes[16] = {};
    std::memcpy(bytes, digest.data(), std::min<size_t>(digest.size(), 16));
    char text[33];
    Md5ToHex(bytes, text, sizeof(text), 1);
    return text;
}

void Md5Buffer(const void* bytes, uint32_t length, uint8_t digest[16]) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes, length);
    Md5Final(digest, context);
}

bool Md5File(const std::wstring& path, uint8_t digest[16]) {
    uint8_t result[16];
    if (!DigestFile(path, result)) return false;
    std::memcpy(digest, result, 16);
    return true;
}

void Md5ToHex(const uint8_t digest[16], char* text, size_t capacity, int lowerCase) {
    if (!text || capacity < 33) return;
    std::memset(text, 0, capacity);
    const char* format = lowerCase ? "%02x" : "%02X";
    // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands at
    // text[32], hence the minimum capacity of 33.
    for (int i = 0; i < 16; ++i) std::snprintf(text + i * 2, 3, format, digest[i]);
}

void Md5String(const char* text) {
    if (!text) return;
    uint8_t digest[16];
    Md5Buffer(text, static_cast<uint32_t>(std::strlen(text)), digest);
}

void Md5SelfTest() {
    static const char* const suite[] = {
        "",
        "a",
        "abc",
        "message digest",
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
    };
    for (const char* text : suite) Md5String(text);
}
