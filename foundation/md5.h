#pragma once
// MD5 message digests (RFC 1321) of buffers, texts and files; OpenSSL does the arithmetic.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct evp_md_ctx_st;

// The running state of one digest: Md5Init starts it, Md5Final ends and frees it. Updating or
// finishing a context that holds none starts a digest of no bytes first.
struct Md5Context {
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> digest;
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* bytes, size_t length);
// Writes the digest and ends the context's digest.
void Md5Final(uint8_t digest[16], Md5Context& context);
std::vector<uint8_t> Md5Final(Md5Context& context);

// Lower-case hex digest of the file; empty when the file cannot be read to its end.
std::string FileMd5(const std::wstring& path);
std::string DigestToHex(const std::vector<uint8_t>& digest);

void Md5Buffer(const void* bytes, uint32_t length, uint8_t digest[16]);
// False, leaving `digest` as it was, when the file cannot be read to its end.
bool Md5File(const std::wstring& path, uint8_t digest[16]);
// Clears the buffer, then writes 32 hex digits and a NUL: lower case for a non-zero flag,
// upper case for 0. Writes nothing when the capacity is below 33.
void Md5ToHex(const uint8_t digest[16], char* text, size_t capacity, int lowerCase);
void Md5String(const char* text);
void Md5SelfTest();
