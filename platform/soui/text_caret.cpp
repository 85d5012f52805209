#include "platform/soui/text_caret.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/text_format.h"
#include "platform/soui/text_layout_cache.h"

namespace SOUI {

namespace {

PangoLayout* LineLayout(const std::wstring& text, const SFontDesc& font, int scale) {
    return TextLayoutCache::ForThread().Get(text, font, scale, DT_SINGLELINE, -1);
}

}  // namespace

int CaretOffset(const std::wstring& text, const SFontDesc& font, int scale, std::size_t index) {
    index = std::min(index, text.size());
    const int byte = static_cast<int>(ToUtf8(std::wstring_view(text).substr(0, index)).size());
    PangoRectangle pos;
    pango_layout_index_to_pos(LineLayout(text, font, scale), byte, &pos);
    return PANGO_PIXELS(pos.x);
}

std::size_t IndexAtOffset(const std::wstring& text, const SFontDesc& font, int scale, int offset) {
    if (text.empty() || offset <= 0) return 0;
    int byte = 0, trailing = 0;
    pango_layout_xy_to_index(LineLayout(text, font, scale), offset * PANGO_SCALE, 0, &byte, &trailing);
    const std::string utf8 = ToUtf8(text);
    std::size_t index = 0;
    for (int i = 0; i < byte && i < static_cast<int>(utf8.size()); ++i) {
        if ((static_cast<unsigned char>(utf8[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) ++index;
    }
    return std::min(text.size(), index + static_cast<std::size_t>(trailing > 0 ? 1 : 0));
}

}  // namespace SOUI
