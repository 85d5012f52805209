// libFuzzer entry: any bytes given as a shape font either load or are refused, and every
// glyph of a loaded font decodes within bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawingsdk/text/shx_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto font = OdShxFont::parse("fuzz.shx", std::vector<std::uint8_t>(data, data + size));
    if (!font) return 0;
    for (std::uint32_t code = 0; code < 0x200; ++code) font->shapeGlyph(code);
    font->glyph(U'中');
    return 0;
}
