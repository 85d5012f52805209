/*
 * Joins the digest functions to the hex formatter for raw bytes, C strings, wide text and files.
 * Wide text is converted to bytes first, and the hex result is widened again on return.
 */
#include "foundation/md5_text.h"

#include <cstring>

#include "foundation/md5.h"
#include "foundation/text_conversion.h"

namespace {

std::string Hex(const uint8_t digest[16], int lowerCase) {
    char text[33];
    Md5ToHex(digest, text, sizeof(text), lowerCase);
    return text;
}

}  // namespace

std::string Md5HexOfText(const void* bytes, size_t length, int lowerCase) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes, length);
    uint8_t digest[16];
    Md5Final(digest, context);
    return Hex(digest, lowerCase);
}

std::string Md5HexOfCString(const char* text, int lowerCase) {
    // A null pointer counts as length 0 and gives the digest of no bytes.
    return Md5HexOfText(text, text ? std::strlen(text) : 0, lowerCase);
}

std::wstring Md5HexOfWStr(const std::wstring& text, int lowerCase) {
    const std::string bytes = W2Acsi(text);
    return Acsi2W(Md5HexOfText(bytes.data(), bytes.size(), lowerCase));
}

std::wstring Md5HexOfFile(const std::wstring& path, int lowerCase) {
    // Must start zeroed: Md5File leaves it untouched on failure, and those zeros become the
    // result.
    uint8_t digest[16] = {};
    Md5File(path, digest);
    return Acsi2W(Hex(digest, lowerCase));
}
