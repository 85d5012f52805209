#include "app/core/base64_path.h"

#include "foundation/base64_ex.h"
#include "platform/win32/wide_text.h"

std::wstring DecodeBase64W(const std::wstring& base64) {
    const std::string ascii = velmora::win32::WideToUtf8(base64);
    CBase64Ex codec;
    const std::string bytes = codec.Decode(ascii.data(), ascii.size());
    return velmora::win32::Utf16LeToWide(bytes.data(), bytes.size() & ~std::size_t{1});
}
