/*
 * Measures a file by seeking to its end, then reads it in one call.
 */
#include "platform/drawingsdk/text/font_file.h"

#include <fstream>

namespace {

constexpr std::size_t kMaxFontFile = 64u << 20;

}  // namespace

std::vector<std::uint8_t> odReadFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // A failed tellg gives -1, which must be caught before the unsigned cast.
    if (size <= 0 || std::size_t(size) > kMaxFontFile) return {};
    in.seekg(0);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return {};
    return data;
}
